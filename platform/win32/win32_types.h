// Win32 base types with their Windows sizes on 64-bit Linux: DWORD, LONG and
// UINT are 32-bit (not LP64 long), pointers-sized WPARAM/LPARAM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// BOOL is int, so a BOOL result may carry any nonzero value, not only TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
// uint32_t rather than unsigned long, which is 64-bit on LP64. This keeps struct layouts and
// 32-bit wraparound as on Windows.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef float FLOAT;
typedef int32_t HRESULT;
// Pointer-sized, so a pointer fits in a message parameter.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* PSTR;
typedef const char* PCSTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef WORD ATOM;
typedef DWORD COLORREF;

// Stops the build if a fixed size differs from its Windows size.
static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(UINT) == 4, "Win32 sizes");
static_assert(sizeof(SHORT) == 2 && sizeof(WORD) == 2, "Win32 sizes");

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
#define CONST const

// Handles are distinct opaque pointer types, as with STRICT.
#define PF_DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
PF_DECLARE_HANDLE(HWND);
PF_DECLARE_HANDLE(HINSTANCE);
PF_DECLARE_HANDLE(HICON);
PF_DECLARE_HANDLE(HBRUSH);
PF_DECLARE_HANDLE(HMENU);
PF_DECLARE_HANDLE(HDC);
PF_DECLARE_HANDLE(HFONT);
PF_DECLARE_HANDLE(HBITMAP);
PF_DECLARE_HANDLE(HMONITOR);
// HCURSOR and HICON are the same type and interchange freely.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
// HANDLE and HGDIOBJ are void*, so any object pointer converts to them without a cast.
typedef void* HANDLE;
typedef void* HGDIOBJ;

struct POINT { LONG x; LONG y; };
typedef POINT* LPPOINT;
typedef POINT* PPOINT;
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
struct SIZE { LONG cx; LONG cy; };

// time and pt are stamped when a message is posted.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
typedef WINDOWPOS* LPWINDOWPOS;

// COM basics shared by the Direct3D, DirectSound and D3DX interfaces.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef GUID IID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
// Compares field by field, so any padding bytes play no part.
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
typedef GUID* LPGUID;
typedef const GUID* LPCGUID;

// The virtual destructor makes deleting through an IUnknown* run the derived destructor.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObj) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_POINTER ((HRESULT)0x80004003)
// Success is a non-negative value, so S_FALSE (1) succeeds and any value with bit 31 set fails.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
// Severity 1, facility 7 and code 0x57 give 0x80070057, which is E_INVALIDARG.
#define MAKE_HRESULT(sev, fac, code) \
    ((HRESULT)(((uint32_t)(sev) << 31) | ((uint32_t)(fac) << 16) | ((uint32_t)(code))))

// The cast through DWORD_PTR keeps the low bits of a negative LPARAM. For 0x00030001, LOWORD is 1
// and HIWORD is 3.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
// MAKELONG(1, 3) rebuilds 0x00030001, with the first argument as the low word.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
// Carries a 16-bit resource id as a pointer value in place of a name.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define ZeroMemory(p, n) memset((p), 0, (n))
#define FillMemory(p, n, v) memset((p), (v), (n))
#define CopyMemory(d, s, n) memcpy((d), (s), (n))
#define MAX_PATH 260
