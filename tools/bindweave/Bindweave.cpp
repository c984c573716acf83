#include "Bindweave.h"

#include "BindweaveDlg.h"

BEGIN_MESSAGE_MAP(CBindweaveApp, CWinApp)
	ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CBindweaveApp::CBindweaveApp()
{
}

CBindweaveApp theApp;

BOOL CBindweaveApp::InitInstance()
{
	INITCOMMONCONTROLSEX InitCtrls;
	InitCtrls.dwSize = sizeof(InitCtrls);
	InitCtrls.dwICC = ICC_WIN95_CLASSES;
	InitCommonControlsEx(&InitCtrls);

	CWinApp::InitInstance();

	AfxEnableControlContainer();

	CBindweaveDlg dlg;
	m_pMainWnd = &dlg;
	INT_PTR nResponse = dlg.DoModal();
	if (nResponse == IDOK)
	{
		if (dlg.KeyFileSave())
		{
			TRACE("ファイル書き込み成功\n");
		}
		else
		{
			// The old file is still there, whole; the user must hear that
			// the new bindings are not.
			TRACE("ファイル書き込みに失敗しました\n");
			dlg.MessageBox("ファイル書き込みに失敗しました", "エラー", MB_OK | MB_ICONSTOP);
		}
	}

	return FALSE;
}
