/*
 * Filters mouse clicks on a key box through m_LFlg, which the dialog also sets. A left click on an
 * idle box gets the default handling, which focuses the box and starts a capture. m_LFlg then
 * becomes 1, so the next left click, the one the dialog binds, is swallowed and clears it. At 2,
 * left clicks are swallowed too. Right and middle clicks and EN_UPDATE turn 2 back to 0.
 */
#include "MyEdit.h"

IMPLEMENT_DYNAMIC(CMyEdit, CEdit)

CMyEdit::CMyEdit()
	: m_LFlg(0)
{
}

CMyEdit::~CMyEdit()
{
}

BEGIN_MESSAGE_MAP(CMyEdit, CEdit)
	ON_WM_LBUTTONDOWN()
	ON_WM_RBUTTONDOWN()
	ON_WM_MBUTTONDOWN()
	ON_CONTROL_REFLECT(EN_UPDATE, &CMyEdit::OnEnUpdate)
END_MESSAGE_MAP()

void CMyEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
	if (m_LFlg == 1)
	{
		m_LFlg = 0;
		TRACE("左クリック CMyEdit m_LFlg::0 m_LFlg::1\n");
	}
	else if (m_LFlg == 0)
	{
		// Takes the focus, which starts a capture.
		CEdit::OnLButtonDown(nFlags, point);
		m_LFlg = 1;
		TRACE("左クリック CMyEdit m_LFlg::0 m_LFlg::0\n");
	}
}

void CMyEdit::OnEnUpdate()
{
	if (m_LFlg == 2)
	{
		m_LFlg = 0;
		TRACE("CMyEdit::OnEnUpdate m_LFlg::0 m_LFlg::2\n");
	}
}

void CMyEdit::OnRButtonDown(UINT nFlags, CPoint point)
{
	(void)nFlags;
	(void)point;
	TRACE("右クリック CMyEdit\n");
	// A right click never takes the focus, so it cannot start a capture.
	if (m_LFlg == 2)
	{
		m_LFlg = 0;
		TRACE("CMyEdit::OnEnUpdate m_LFlg::0 m_LFlg::2\n");
	}
	// No default handling: the box shows no menu.
}

void CMyEdit::OnMButtonDown(UINT nFlags, CPoint point)
{
	TRACE("ホイールクリック CMyEdit\n");
	if (m_LFlg == 2)
	{
		m_LFlg = 0;
		TRACE("CMyEdit::OnEnUpdate m_LFlg::0 m_LFlg::2\n");
	}
	CEdit::OnMButtonDown(nFlags, point);
}
