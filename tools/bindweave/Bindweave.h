// The key-binding tool's application object.
#pragma once

#include "stdafx.h"
#include "resource.h"

class CBindweaveApp : public CWinApp
{
public:
	CBindweaveApp();

	// Runs the dialog and, when it ends with the save button, writes the
	// bindings; returns FALSE, which ends the program.
	virtual BOOL InitInstance();

	DECLARE_MESSAGE_MAP()
};

extern CBindweaveApp theApp;
