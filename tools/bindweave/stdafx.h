// Framework headers shared by the tool's sources.
#pragma once

#include <afxwin.h>
#include <afxdisp.h>
#include <afxcmn.h>

#include <cstdio>
#include <cstring>
