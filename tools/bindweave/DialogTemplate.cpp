// The dialog template of the key-binding dialog, in dialog units.
#include "stdafx.h"
#include "resource.h"

// Boxes stay read-only until CaptureStart makes one writable, and without WS_TABSTOP the Tab key
// never lands on one.
#define BOX_STYLE (WS_CHILD | WS_VISIBLE | ES_CENTER | ES_UPPERCASE | ES_AUTOHSCROLL | ES_READONLY)
#define BOX_EXSTYLE (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)
// WS_GROUP starts a new control group at every label.
#define LABEL_STYLE (WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT)
#define BUTTON_STYLE (WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON)

// Tab order is item order: each box before its label, column by column;
// the buttons are the only tab stops.
static const AFX_DLGITEMTEMPLATE kItems[] = {
	{"EDIT", "", IDC_MOVE_FORWARD, 8, 16, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "上移動", IDC_STATIC, 8, 7, 21, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_MOVE_BACK, 8, 47, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "下移動", IDC_STATIC, 8, 38, 21, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_MOVE_RIGHT, 8, 80, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "右移動", IDC_STATIC, 8, 71, 21, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_MOVE_LEFT, 8, 113, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "左移動", IDC_STATIC, 8, 104, 21, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_NEWSPAPER, 78, 16, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "新聞紙の筒", IDC_STATIC, 78, 7, 35, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_SPRAY, 78, 47, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "殺虫スプレー", IDC_STATIC, 78, 38, 42, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_GAS, 78, 80, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "設置型ガス", IDC_STATIC, 78, 71, 35, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_CANDLE, 78, 113, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "ロウソク", IDC_STATIC, 78, 104, 28, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_JUMP, 148, 16, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "ジャンプ", IDC_STATIC, 148, 7, 28, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_CROUCH, 148, 47, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "しゃがむ", IDC_STATIC, 148, 38, 28, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_ACTION, 148, 80, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "アクション", IDC_STATIC, 148, 71, 35, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_SPRAY_DROP, 148, 113, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "殺虫スプレー放棄", IDC_STATIC, 148, 104, 52, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_USE_RIGHT, 218, 16, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "右手武器使用", IDC_STATIC, 219, 7, 42, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_USE_LEFT, 218, 47, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "左手武器使用", IDC_STATIC, 219, 38, 42, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_SWITCH_LEFT, 218, 80, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "左手武器切り替え", IDC_STATIC, 219, 71, 52, 8, LABEL_STYLE, 0},
	{"EDIT", "", IDC_INFO, 218, 113, 53, 14, BOX_STYLE, BOX_EXSTYLE},
	{"STATIC", "情報バー", IDC_STATIC, 219, 104, 28, 8, LABEL_STYLE, 0},
	{"BUTTON", "保存", IDOK, 95, 140, 37, 20, BUTTON_STYLE, 0},
	{"BUTTON", "キャンセル", IDCANCEL, 147, 140, 38, 20, BUTTON_STYLE, 0},
};

// The dialog is 279 by 174 dialog units. Its four columns of boxes start 70 units apart at x 8,
// 78, 148 and 218, so the last ends at 218 + 53 = 271 and leaves an 8-unit margin. Each label sits
// 9 units above its box, and the buttons end at y 140 + 20 = 160. DS_SETFONT makes the dialog use
// the font named here.
static const AFX_DLGTEMPLATE kBindweaveDialog = {
	IDD_BINDWEAVE_DIALOG,
	WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
	WS_EX_APPWINDOW,
	279, 174,
	"Bindweave",
	"MS UI Gothic", 9,
	kItems, (int)(sizeof(kItems) / sizeof(kItems[0])),
};

// A static object built from kBindweaveDialog; both have static storage, so the template outlives
// any use of this object.
static AfxDialogResource s_bindweaveDialog(&kBindweaveDialog);
