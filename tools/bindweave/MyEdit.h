// A key-name box: remembers whether its last left click or binding must
// keep the next click from starting a capture.
#pragma once

#include "stdafx.h"

class CMyEdit : public CEdit
{
	DECLARE_DYNAMIC(CMyEdit)

public:
	CMyEdit();
	virtual ~CMyEdit();

	// 0 idle, 1 the box took a left click (its next one is swallowed),
	// 2 a key or the right or middle button is being bound to it.
	int m_LFlg;

protected:
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnEnUpdate();

	DECLARE_MESSAGE_MAP()
};
