// The key-binding dialog: 16 boxes with the names of the game's bindable
// keys, read from and written to the key-binding file, and the capture of
// a new key or mouse button for a box.
#pragma once

#include "stdafx.h"
#include "resource.h"
#include "MyEdit.h"

class CBindweaveDlg : public CDialog
{
public:
	CBindweaveDlg(CWnd* pParent = NULL);

	enum { IDD = IDD_BINDWEAVE_DIALOG };
	// Records in the key-binding file, and the longest name the game's
	// reader takes, in bytes.
	enum { KEY_RECORD_COUNT = 16, KEY_NAME_MAX = 19 };

	HICON m_hIcon;
	CString m_strMoveForward;
	CString m_strMoveBack;
	CString m_strMoveRight;
	CString m_strMoveLeft;
	CString m_strUseRight;
	CString m_strUseLeft;
	CString m_strJump;
	CString m_strCrouch;
	CString m_strSpray;
	CString m_strGas;
	CString m_strCandle;
	CString m_strSwitchLeft;
	CString m_strNewspaper;
	CString m_strAction;
	CString m_strSprayDrop;
	CString m_strInfo;
	CMyEdit m_editMoveForward;
	CMyEdit m_editMoveBack;
	CMyEdit m_editMoveRight;
	CMyEdit m_editMoveLeft;
	CMyEdit m_editUseRight;
	CMyEdit m_editUseLeft;
	CMyEdit m_editJump;
	CMyEdit m_editCrouch;
	CMyEdit m_editSpray;
	CMyEdit m_editGas;
	CMyEdit m_editCandle;
	CMyEdit m_editSwitchLeft;
	CMyEdit m_editNewspaper;
	CMyEdit m_editAction;
	CMyEdit m_editSprayDrop;
	CMyEdit m_editInfo;
	CButton m_btnSave;
	int m_nFlg;
	CMyEdit* m_pEdit;
	int m_nID;
	CString* m_pStr;
	CString* m_pKeyList[KEY_RECORD_COUNT];
	// The key of the last key binding while it is held: its auto-repeat is
	// swallowed, so it cannot go on to press the focused button.
	UINT m_nHeldKey;

	// One record: FALSE for a short read or a length outside 0 to
	// KEY_NAME_MAX, which the game's reader would not take.
	BOOL KeyNameLoad(FILE* pFile, CString* pStr);
	void KeyNameSave(FILE* pFile, CString str);
	// All 16 names in record order, through a temporary file renamed over
	// the old one; FALSE when any step fails.
	BOOL KeyFileSave();

	void CaptureStart(int id, CMyEdit* pEdit, CString* pStr);
	void CaptureCommit(const char* name);
	void CaptureRestore(int id, CMyEdit* pEdit, CString* pStr);
	int DuplicateCheck(const char* name);
	void KeyNameNormalize(char* name);

	virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
	virtual void DoDataExchange(CDataExchange* pDX);
	virtual BOOL OnInitDialog();

	afx_msg void OnPaint();
	afx_msg HCURSOR OnQueryDragIcon();
	afx_msg void OnEnSetfocusMoveForward();
	afx_msg void OnEnKillfocusMoveForward();
	afx_msg void OnEnSetfocusMoveBack();
	afx_msg void OnEnKillfocusMoveBack();
	afx_msg void OnEnSetfocusMoveRight();
	afx_msg void OnEnKillfocusMoveRight();
	afx_msg void OnEnSetfocusMoveLeft();
	afx_msg void OnEnKillfocusMoveLeft();
	afx_msg void OnEnSetfocusNewspaper();
	afx_msg void OnEnKillfocusNewspaper();
	afx_msg void OnEnSetfocusSpray();
	afx_msg void OnEnKillfocusSpray();
	afx_msg void OnEnSetfocusGas();
	afx_msg void OnEnKillfocusGas();
	afx_msg void OnEnSetfocusCandle();
	afx_msg void OnEnKillfocusCandle();
	afx_msg void OnEnSetfocusJump();
	afx_msg void OnEnKillfocusJump();
	afx_msg void OnEnSetfocusCrouch();
	afx_msg void OnEnKillfocusCrouch();
	afx_msg void OnEnSetfocusAction();
	afx_msg void OnEnKillfocusAction();
	afx_msg void OnEnSetfocusSprayDrop();
	afx_msg void OnEnKillfocusSprayDrop();
	afx_msg void OnEnSetfocusUseRight();
	afx_msg void OnEnKillfocusUseRight();
	afx_msg void OnEnSetfocusUseLeft();
	afx_msg void OnEnKillfocusUseLeft();
	afx_msg void OnEnSetfocusSwitchLeft();
	afx_msg void OnEnKillfocusSwitchLeft();
	afx_msg void OnEnSetfocusInfo();
	afx_msg void OnEnKillfocusInfo();

	DECLARE_MESSAGE_MAP()
};
