// Resource ids of the key-binding tool.
#pragma once

#define IDD_BINDWEAVE_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_STATIC (-1)

// The ids follow no record order (IDC_NEWSPAPER is 1001 but record 4) because kRecordId maps
// records to boxes; a new box id only has to be unique.
#define IDC_MOVE_FORWARD 1000
#define IDC_NEWSPAPER 1001
#define IDC_MOVE_BACK 1002
#define IDC_MOVE_RIGHT 1003
#define IDC_SPRAY 1004
#define IDC_MOVE_LEFT 1005
#define IDC_GAS 1006
#define IDC_CANDLE 1007
#define IDC_JUMP 1008
#define IDC_CROUCH 1009
#define IDC_ACTION 1010
#define IDC_SPRAY_DROP 1011
#define IDC_USE_RIGHT 1012
#define IDC_USE_LEFT 1013
#define IDC_SWITCH_LEFT 1014
#define IDC_INFO 1015
