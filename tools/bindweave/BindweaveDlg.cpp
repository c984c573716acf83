/*
 * Runs the key-binding dialog. At start it reads 16 length-prefixed names from the key file into
 * its members and shows them in read-only boxes, and it writes them all back through a temporary
 * file. Two parallel tables tie each file record to its member string and box id. Focusing a box
 * starts a capture: the box's id, control and member go into m_nID, m_pEdit and m_pStr, and m_nFlg
 * becomes 1. PreTranslateMessage then turns the next usable key or mouse button into a name,
 * checks it against m_pKeyList and commits it, which clears that state.
 */
#include "BindweaveDlg.h"

// A relative path, so it is resolved against the working directory the tool starts in.
static const char kKeyFile[] = "Data/Bindweave.dat";
// It is in the same directory as the key file, so the rename in KeyFileSave stays on one volume,
// which MoveFileExA without MOVEFILE_COPY_ALLOWED needs.
static const char kKeyFileTemp[] = "Data/Bindweave.dat.tmp";

// The name members and box ids in file record order.
static CString CBindweaveDlg::* const kRecordMember[CBindweaveDlg::KEY_RECORD_COUNT] = {
	&CBindweaveDlg::m_strMoveForward,
	&CBindweaveDlg::m_strMoveBack,
	&CBindweaveDlg::m_strMoveRight,
	&CBindweaveDlg::m_strMoveLeft,
	&CBindweaveDlg::m_strNewspaper,
	&CBindweaveDlg::m_strSpray,
	&CBindweaveDlg::m_strGas,
	&CBindweaveDlg::m_strCandle,
	&CBindweaveDlg::m_strJump,
	&CBindweaveDlg::m_strCrouch,
	&CBindweaveDlg::m_strAction,
	&CBindweaveDlg::m_strSprayDrop,
	&CBindweaveDlg::m_strUseRight,
	&CBindweaveDlg::m_strUseLeft,
	&CBindweaveDlg::m_strSwitchLeft,
	&CBindweaveDlg::m_strInfo,
};

// Index i here and in kRecordMember name one binding, so both lists must keep the same order;
// record 4, for example, is m_strNewspaper in box IDC_NEWSPAPER. A new binding also needs
// KEY_RECORD_COUNT raised, DDX lines, a set-focus and kill-focus pair in the message map and
// handlers, and a box in the dialog template.
static const int kRecordId[CBindweaveDlg::KEY_RECORD_COUNT] = {
	IDC_MOVE_FORWARD,
	IDC_MOVE_BACK,
	IDC_MOVE_RIGHT,
	IDC_MOVE_LEFT,
	IDC_NEWSPAPER,
	IDC_SPRAY,
	IDC_GAS,
	IDC_CANDLE,
	IDC_JUMP,
	IDC_CROUCH,
	IDC_ACTION,
	IDC_SPRAY_DROP,
	IDC_USE_RIGHT,
	IDC_USE_LEFT,
	IDC_SWITCH_LEFT,
	IDC_INFO,
};

// These defaults stand until a whole key file is read, and OnInitDialog writes them out when it
// cannot read one.
CBindweaveDlg::CBindweaveDlg(CWnd* pParent)
	: CDialog(CBindweaveDlg::IDD, pParent)
	, m_strMoveForward("W")
	, m_strMoveBack("S")
	, m_strMoveRight("D")
	, m_strMoveLeft("A")
	, m_strUseRight("右クリック")
	, m_strUseLeft("左クリック")
	, m_strJump("SPACE")
	, m_strCrouch("C")
	, m_strSpray("3")
	, m_strGas("4")
	, m_strCandle("5")
	, m_strSwitchLeft("1")
	, m_strNewspaper("2")
	, m_strAction("E")
	, m_strSprayDrop("R")
	, m_strInfo("TAB")
	, m_nFlg(0)
	, m_pEdit(NULL)
	, m_nID(0)
	, m_pStr(NULL)
	, m_nHeldKey(0)
{
	// Null until OnInitDialog points each entry at its member; DuplicateCheck dereferences every
	// entry.
	for (int i = 0; i < KEY_RECORD_COUNT; i++)
	{
		m_pKeyList[i] = NULL;
	}
	// Drawn by OnPaint when minimized and returned by OnQueryDragIcon.
	m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

void CBindweaveDlg::DoDataExchange(CDataExchange* pDX)
{
	CDialog::DoDataExchange(pDX);
	// Subclasses each box as a CMyEdit so its mouse and EN_UPDATE handlers run, and binds the save
	// button so a capture can disable it.
	DDX_Control(pDX, IDC_MOVE_FORWARD, m_editMoveForward);
	DDX_Control(pDX, IDC_MOVE_BACK, m_editMoveBack);
	DDX_Control(pDX, IDC_MOVE_RIGHT, m_editMoveRight);
	DDX_Control(pDX, IDC_MOVE_LEFT, m_editMoveLeft);
	DDX_Control(pDX, IDC_NEWSPAPER, m_editNewspaper);
	DDX_Control(pDX, IDC_SPRAY, m_editSpray);
	DDX_Control(pDX, IDC_GAS, m_editGas);
	DDX_Control(pDX, IDC_CANDLE, m_editCandle);
	DDX_Control(pDX, IDC_JUMP, m_editJump);
	DDX_Control(pDX, IDC_CROUCH, m_editCrouch);
	DDX_Control(pDX, IDC_ACTION, m_editAction);
	DDX_Control(pDX, IDC_SPRAY_DROP, m_editSprayDrop);
	DDX_Control(pDX, IDC_USE_RIGHT, m_editUseRight);
	DDX_Control(pDX, IDC_USE_LEFT, m_editUseLeft);
	DDX_Control(pDX, IDC_SWITCH_LEFT, m_editSwitchLeft);
	DDX_Control(pDX, IDC_INFO, m_editInfo);
	DDX_Control(pDX, IDOK, m_btnSave);
	// DDX_Text pushes the members into the boxes when CDialog::OnInitDialog runs, before the file
	// is read. It pulls the box text back into the members when OK is pressed, and that text is
	// what KeyFileSave then writes.
	DDX_Text(pDX, IDC_MOVE_FORWARD, m_strMoveForward);
	DDX_Text(pDX, IDC_MOVE_BACK, m_strMoveBack);
	DDX_Text(pDX, IDC_MOVE_RIGHT, m_strMoveRight);
	DDX_Text(pDX, IDC_MOVE_LEFT, m_strMoveLeft);
	DDX_Text(pDX, IDC_NEWSPAPER, m_strNewspaper);
	DDX_Text(pDX, IDC_SPRAY, m_strSpray);
	DDX_Text(pDX, IDC_GAS, m_strGas);
	DDX_Text(pDX, IDC_CANDLE, m_strCandle);
	DDX_Text(pDX, IDC_JUMP, m_strJump);
	DDX_Text(pDX, IDC_CROUCH, m_strCrouch);
	DDX_Text(pDX, IDC_ACTION, m_strAction);
	DDX_Text(pDX, IDC_SPRAY_DROP, m_strSprayDrop);
	DDX_Text(pDX, IDC_USE_RIGHT, m_strUseRight);
	DDX_Text(pDX, IDC_USE_LEFT, m_strUseLeft);
	DDX_Text(pDX, IDC_SWITCH_LEFT, m_strSwitchLeft);
	DDX_Text(pDX, IDC_INFO, m_strInfo);
}

// Every box has a set-focus entry that starts a capture and a kill-focus entry that restores a box
// left empty.
BEGIN_MESSAGE_MAP(CBindweaveDlg, CDialog)
	ON_WM_SYSCOMMAND()
	ON_WM_PAINT()
	ON_WM_QUERYDRAGICON()
	ON_EN_SETFOCUS(IDC_MOVE_FORWARD, &CBindweaveDlg::OnEnSetfocusMoveForward)
	ON_EN_KILLFOCUS(IDC_MOVE_FORWARD, &CBindweaveDlg::OnEnKillfocusMoveForward)
	ON_EN_SETFOCUS(IDC_MOVE_BACK, &CBindweaveDlg::OnEnSetfocusMoveBack)
	ON_EN_KILLFOCUS(IDC_MOVE_BACK, &CBindweaveDlg::OnEnKillfocusMoveBack)
	ON_EN_SETFOCUS(IDC_MOVE_RIGHT, &CBindweaveDlg::OnEnSetfocusMoveRight)
	ON_EN_KILLFOCUS(IDC_MOVE_RIGHT, &CBindweaveDlg::OnEnKillfocusMoveRight)
	ON_EN_SETFOCUS(IDC_MOVE_LEFT, &CBindweaveDlg::OnEnSetfocusMoveLeft)
	ON_EN_KILLFOCUS(IDC_MOVE_LEFT, &CBindweaveDlg::OnEnKillfocusMoveLeft)
	ON_EN_SETFOCUS(IDC_NEWSPAPER, &CBindweaveDlg::OnEnSetfocusNewspaper)
	ON_EN_KILLFOCUS(IDC_NEWSPAPER, &CBindweaveDlg::OnEnKillfocusNewspaper)
	ON_EN_SETFOCUS(IDC_SPRAY, &CBindweaveDlg::OnEnSetfocusSpray)
	ON_EN_KILLFOCUS(IDC_SPRAY, &CBindweaveDlg::OnEnKillfocusSpray)
	ON_EN_SETFOCUS(IDC_GAS, &CBindweaveDlg::OnEnSetfocusGas)
	ON_EN_KILLFOCUS(IDC_GAS, &CBindweaveDlg::OnEnKillfocusGas)
	ON_EN_SETFOCUS(IDC_CANDLE, &CBindweaveDlg::OnEnSetfocusCandle)
	ON_EN_KILLFOCUS(IDC_CANDLE, &CBindweaveDlg::OnEnKillfocusCandle)
	ON_EN_SETFOCUS(IDC_JUMP, &CBindweaveDlg::OnEnSetfocusJump)
	ON_EN_KILLFOCUS(IDC_JUMP, &CBindweaveDlg::OnEnKillfocusJump)
	ON_EN_SETFOCUS(IDC_CROUCH, &CBindweaveDlg::OnEnSetfocusCrouch)
	ON_EN_KILLFOCUS(IDC_CROUCH, &CBindweaveDlg::OnEnKillfocusCrouch)
	ON_EN_SETFOCUS(IDC_ACTION, &CBindweaveDlg::OnEnSetfocusAction)
	ON_EN_KILLFOCUS(IDC_ACTION, &CBindweaveDlg::OnEnKillfocusAction)
	ON_EN_SETFOCUS(IDC_SPRAY_DROP, &CBindweaveDlg::OnEnSetfocusSprayDrop)
	ON_EN_KILLFOCUS(IDC_SPRAY_DROP, &CBindweaveDlg::OnEnKillfocusSprayDrop)
	ON_EN_SETFOCUS(IDC_USE_RIGHT, &CBindweaveDlg::OnEnSetfocusUseRight)
	ON_EN_KILLFOCUS(IDC_USE_RIGHT, &CBindweaveDlg::OnEnKillfocusUseRight)
	ON_EN_SETFOCUS(IDC_USE_LEFT, &CBindweaveDlg::OnEnSetfocusUseLeft)
	ON_EN_KILLFOCUS(IDC_USE_LEFT, &CBindweaveDlg::OnEnKillfocusUseLeft)
	ON_EN_SETFOCUS(IDC_SWITCH_LEFT, &CBindweaveDlg::OnEnSetfocusSwitchLeft)
	ON_EN_KILLFOCUS(IDC_SWITCH_LEFT, &CBindweaveDlg::OnEnKillfocusSwitchLeft)
	ON_EN_SETFOCUS(IDC_INFO, &CBindweaveDlg::OnEnSetfocusInfo)
	ON_EN_KILLFOCUS(IDC_INFO, &CBindweaveDlg::OnEnKillfocusInfo)
END_MESSAGE_MAP()

BOOL CBindweaveDlg::OnInitDialog()
{
	CDialog::OnInitDialog();

	SetIcon(m_hIcon, TRUE);

	// Read into a copy first: a file that is not whole counts as unreadable
	// and leaves every name at its default.
	CString names[KEY_RECORD_COUNT];
	// Stays FALSE when the file cannot be opened, so a missing file is handled like a damaged one.
	BOOL bRead = FALSE;
	FILE* pFile = fopen(kKeyFile, "rb");
	if (pFile != NULL)
	{
		bRead = TRUE;
		// Stops at the first bad record. Bytes past the 16th record are never read, so they do not
		// make the file unreadable.
		for (int i = 0; i < KEY_RECORD_COUNT && bRead; i++)
		{
			bRead = KeyNameLoad(pFile, &names[i]);
		}
		fclose(pFile);
	}

	if (bRead)
	{
		for (int i = 0; i < KEY_RECORD_COUNT; i++)
		{
			this->*kRecordMember[i] = names[i];
		}
		TRACE("ファイル読み込み成功\n");
	}
	else
	{
		TRACE("ファイル読み込みに失敗しました\n");
		// The members still hold the constructor defaults here, so KeyFileSave replaces the
		// unreadable file with them; a failed write is only traced.
		MessageBox("ファイル読み込みに失敗しました\nキー設定を初期化します", "エラー", MB_OK);
		if (KeyFileSave())
		{
			TRACE("ファイル書き込み成功\n");
		}
		else
		{
			TRACE("ファイル書き込みに失敗しました\n");
		}
	}

	// Needed because DDX_Text filled the boxes before the names were loaded.
	for (int i = 0; i < KEY_RECORD_COUNT; i++)
	{
		SetDlgItemText(kRecordId[i], this->*kRecordMember[i]);
	}

	for (int i = 0; i < KEY_RECORD_COUNT; i++)
	{
		// Points at the members rather than the boxes, so DuplicateCheck compares committed names
		// and never the blank text of a box under capture.
		m_pKeyList[i] = &(this->*kRecordMember[i]);
	}

	// TRUE lets the system give the focus to the first tab stop; the boxes are not tab stops, so
	// no capture starts as the dialog opens.
	return TRUE;
}

// A record is a 4-byte little-endian length followed by that many bytes with no terminator;
// "SPACE" is stored as 05 00 00 00 and then S P A C E. The length is built byte by byte, so the
// layout does not depend on the host's int.
BOOL CBindweaveDlg::KeyNameLoad(FILE* pFile, CString* pStr)
{
	unsigned char bytes[4];
	char str[30];
	if (fread(bytes, 1, 4, pFile) != 4)
	{
		return FALSE;
	}
	// A length whose top byte is 0x80 or more comes out negative here and fails the range check
	// below.
	int Len = (int)((unsigned)bytes[0] | ((unsigned)bytes[1] << 8) | ((unsigned)bytes[2] << 16) | ((unsigned)bytes[3] << 24));
	// The bound of 19 also keeps str[Len] inside the 30-byte buffer.
	if (Len < 0 || Len > KEY_NAME_MAX)
	{
		return FALSE;
	}
	// A zero length skips the read and yields an empty name.
	if (Len > 0 && fread(str, 1, (size_t)Len, pFile) != (size_t)Len)
	{
		return FALSE;
	}
	// The file stores no terminator, so one is added after the Len bytes.
	str[Len] = '\0';
	*pStr = str;
	return TRUE;
}

// Writes the layout KeyNameLoad reads. Write errors are left in the stream's error flag, which
// KeyFileSave tests after the last record.
void CBindweaveDlg::KeyNameSave(FILE* pFile, CString str)
{
	unsigned n = (unsigned)str.GetLength();
	// Low byte first, so a 5-byte name gives 05 00 00 00.
	unsigned char bytes[4] = {(unsigned char)n, (unsigned char)(n >> 8), (unsigned char)(n >> 16), (unsigned char)(n >> 24)};
	fwrite(bytes, 1, 4, pFile);
	fwrite((const char*)str, 1, n, pFile);
}

BOOL CBindweaveDlg::KeyFileSave()
{
	// "wb" truncates any temporary file left behind by an earlier run.
	FILE* pFile = fopen(kKeyFileTemp, "wb");
	if (pFile == NULL)
	{
		return FALSE;
	}
	for (int i = 0; i < KEY_RECORD_COUNT; i++)
	{
		KeyNameSave(pFile, this->*kRecordMember[i]);
	}
	// On the disk before the rename, so a power loss leaves the old file or
	// the new one, never an empty one.
	BOOL bOk = fflush(pFile) == 0 && !ferror(pFile);
	// fflush only hands the runtime's buffer to the system; _commit then makes the system write
	// the file to disk.
	if (bOk && _commit(_fileno(pFile)) != 0)
	{
		bOk = FALSE;
	}
	// Runs even after a failure, so the handle is always released; a failing close also fails the
	// save.
	if (fclose(pFile) != 0)
	{
		bOk = FALSE;
	}
	// REPLACE_EXISTING lets the rename overwrite the old key file, and WRITE_THROUGH makes the
	// call return only once the move is on disk.
	if (bOk && !MoveFileExA(kKeyFileTemp, kKeyFile, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
	{
		bOk = FALSE;
	}
	if (!bOk)
	{
		// Removes a partial temporary file; no failure path touches the key file itself.
		remove(kKeyFileTemp);
	}
	return bOk;
}

void CBindweaveDlg::OnPaint()
{
	// Draws the icon centred in the client area when minimized; with a 36-pixel-wide client and a
	// 32-pixel icon, x is (36 - 32 + 1) / 2 = 2.
	if (IsIconic())
	{
		CPaintDC dc(this);

		SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

		int cxIcon = GetSystemMetrics(SM_CXICON);
		int cyIcon = GetSystemMetrics(SM_CYICON);
		CRect rect;
		GetClientRect(&rect);
		int x = (rect.Width() - cxIcon + 1) / 2;
		int y = (rect.Height() - cyIcon + 1) / 2;

		dc.DrawIcon(x, y, m_hIcon);
	}
	else
	{
		CDialog::OnPaint();
	}
}

HCURSOR CBindweaveDlg::OnQueryDragIcon()
{
	return static_cast<HCURSOR>(m_hIcon);
}

// Blanks the box, makes it writable and disables save until CaptureCommit. CaptureRestore later
// takes the empty text as a capture that never got a name.
void CBindweaveDlg::CaptureStart(int id, CMyEdit* pEdit, CString* pStr)
{
	SetDlgItemText(id, "");
	pEdit->SetReadOnly(FALSE);
	m_btnSave.EnableWindow(FALSE);
	m_pEdit = pEdit;
	m_nID = id;
	m_pStr = pStr;
	// From here PreTranslateMessage turns keys and clicks into names for this box.
	m_nFlg = 1;
}

// The name goes into the member that m_pKeyList and KeyFileSave read, then into the box, which
// turns read-only again.
void CBindweaveDlg::CaptureCommit(const char* name)
{
	*m_pStr = name;
	SetDlgItemText(m_nID, name);
	m_pEdit->SetReadOnly(TRUE);
	m_btnSave.EnableWindow(TRUE);
	// The box's kill-focus now finds its text and leaves it alone.
	m_btnSave.SetFocus();
	// With m_nFlg back at 0, PreTranslateMessage lets input through unchanged.
	m_nFlg = 0;
	m_pEdit = NULL;
	m_nID = 0;
	m_pStr = NULL;
}

// Runs on every kill-focus but acts only when the box is empty. That happens when no name was
// committed or a duplicate cleared the box. It then puts back the stored name, turns the box
// read-only and resets the caption.
void CBindweaveDlg::CaptureRestore(int id, CMyEdit* pEdit, CString* pStr)
{
	char str[20];
	// Only the first character is tested, so the 20-character limit does not affect the result.
	GetDlgItemText(id, str, 20);
	if (str[0] == '\0')
	{
		SetDlgItemText(id, *pStr);
		pEdit->SetReadOnly(TRUE);
		SetWindowText("Bindweave");
	}
}

// Returns 1 when no other binding uses name and 0 when one does. The entry for the box under
// capture is skipped, so a box can take its own current name again. For example, with Jump at
// "SPACE", pressing Space in the Crouch box sets the caption to "[SPACE]はすでに使われています", blanks the
// box and leaves the capture running.
int CBindweaveDlg::DuplicateCheck(const char* name)
{
	for (int i = 0; i < KEY_RECORD_COUNT; i++)
	{
		if (m_pKeyList[i] == m_pStr)
		{
			continue;
		}
		// The match is exact and case-sensitive against the stored names.
		if (strcmp(*m_pKeyList[i], name) == 0)
		{
			char caption[256];
			snprintf(caption, sizeof(caption), "[%s]はすでに使われています", name);
			SetWindowText(caption);
			SetDlgItemText(m_nID, "");
			return 0;
		}
	}
	SetWindowText("Bindweave");
	return 1;
}

// Uppercases only ASCII a to z and leaves other bytes, such as parts of multibyte text, unchanged;
// "Right Shift" becomes "RIGHT SHIFT" and then "SHIFT". The strcpy calls stay within the buffer
// because each replacement is shorter than the name it replaces.
void CBindweaveDlg::KeyNameNormalize(char* name)
{
	for (char* p = name; *p != '\0'; p++)
	{
		if (*p >= 'a' && *p <= 'z')
		{
			*p = (char)(*p - 'a' + 'A');
		}
	}
	if (strcmp(name, "RIGHT SHIFT") == 0)
	{
		strcpy(name, "SHIFT");
	}
	else if (strcmp(name, "RIGHT CONTROL") == 0)
	{
		strcpy(name, "CTRL");
	}
}

BOOL CBindweaveDlg::PreTranslateMessage(MSG* pMsg)
{
	// This runs whatever the capture state. While the key just bound is held, WM_KEYUP ends the
	// watch. Repeated WM_KEYDOWN messages are dropped; bit 30 of lParam, set when the key was
	// already down, marks them.
	if (m_nHeldKey != 0 && pMsg->wParam == m_nHeldKey)
	{
		if (pMsg->message == WM_KEYUP)
		{
			m_nHeldKey = 0;
		}
		else if (pMsg->message == WM_KEYDOWN && (pMsg->lParam & (1 << 30)) != 0)
		{
			return TRUE;
		}
	}

	// Outside a capture every message takes the normal dialog path.
	if (m_nFlg != 1)
	{
		return CDialog::PreTranslateMessage(pMsg);
	}

	if (pMsg->message == WM_KEYDOWN)
	{
		UINT vk = (UINT)pMsg->wParam;
		char name[256];
		name[0] = '\0';
		BOOL bKey = FALSE;
		// 0x30 to 0x5A covers the digit and letter key codes; their names are used just as
		// GetKeyNameText gives them.
		if (vk >= 0x30 && vk <= 0x5A)
		{
			GetKeyNameText((LONG)pMsg->lParam, name, 256);
			bKey = TRUE;
		}
		else if (vk == VK_TAB || vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_SPACE ||
				 (vk >= VK_LEFT && vk <= VK_DOWN))
		{
			GetKeyNameText((LONG)pMsg->lParam, name, 256);
			// Only Tab, Shift, Ctrl, Space and the arrow keys are normalized.
			KeyNameNormalize(name);
			bKey = TRUE;
		}
		// A key without a name binds nothing; the capture goes on.
		if (bKey && name[0] != '\0')
		{
			TRACE("%s\n", name);
			// A duplicate leaves the capture open and the box blank; the key is still consumed by
			// the return below.
			if (DuplicateCheck(name) == 1)
			{
				m_pEdit->m_LFlg = 2;
				CaptureCommit(name);
				// Set only on a successful bind; a key refused as a duplicate is not watched.
				m_nHeldKey = vk;
			}
		}
		// Every key down during a capture is consumed, named or not, so keys such as Escape or
		// Enter never reach the dialog to close it or move the focus.
		return TRUE;
	}

	// Clicks are bound but not consumed: after the commit the message still goes on to the clicked
	// window.
	if (pMsg->message == WM_LBUTTONDOWN)
	{
		TRACE("左クリック Bindweave m_nFlg = 1\n");
		// When this click lands on the box under capture, that box's m_LFlg is still 1 from the
		// click that started the capture. The box therefore swallows this click and does not take
		// the focus back from the save button.
		if (DuplicateCheck("左クリック") == 1)
		{
			CaptureCommit("左クリック");
		}
	}
	else if (pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_MBUTTONDOWN)
	{
		const char* name = pMsg->message == WM_RBUTTONDOWN ? "右クリック" : "ホイールクリック";
		if (DuplicateCheck(name) == 1)
		{
			m_pEdit->m_LFlg = 2;
			CaptureCommit(name);
		}
	}

	return CDialog::PreTranslateMessage(pMsg);
}

// Each set-focus and kill-focus pair differs only in the box id, control and member it passes.
void CBindweaveDlg::OnEnSetfocusMoveForward()
{
	CaptureStart(IDC_MOVE_FORWARD, &m_editMoveForward, &m_strMoveForward);
}

void CBindweaveDlg::OnEnKillfocusMoveForward()
{
	CaptureRestore(IDC_MOVE_FORWARD, &m_editMoveForward, &m_strMoveForward);
}

void CBindweaveDlg::OnEnSetfocusMoveBack()
{
	CaptureStart(IDC_MOVE_BACK, &m_editMoveBack, &m_strMoveBack);
}

void CBindweaveDlg::OnEnKillfocusMoveBack()
{
	CaptureRestore(IDC_MOVE_BACK, &m_editMoveBack, &m_strMoveBack);
}

void CBindweaveDlg::OnEnSetfocusMoveRight()
{
	CaptureStart(IDC_MOVE_RIGHT, &m_editMoveRight, &m_strMoveRight);
}

void CBindweaveDlg::OnEnKillfocusMoveRight()
{
	CaptureRestore(IDC_MOVE_RIGHT, &m_editMoveRight, &m_strMoveRight);
}

void CBindweaveDlg::OnEnSetfocusMoveLeft()
{
	CaptureStart(IDC_MOVE_LEFT, &m_editMoveLeft, &m_strMoveLeft);
}

void CBindweaveDlg::OnEnKillfocusMoveLeft()
{
	CaptureRestore(IDC_MOVE_LEFT, &m_editMoveLeft, &m_strMoveLeft);
}

void CBindweaveDlg::OnEnSetfocusNewspaper()
{
	CaptureStart(IDC_NEWSPAPER, &m_editNewspaper, &m_strNewspaper);
}

void CBindweaveDlg::OnEnKillfocusNewspaper()
{
	CaptureRestore(IDC_NEWSPAPER, &m_editNewspaper, &m_strNewspaper);
}

void CBindweaveDlg::OnEnSetfocusSpray()
{
	CaptureStart(IDC_SPRAY, &m_editSpray, &m_strSpray);
}

void CBindweaveDlg::OnEnKillfocusSpray()
{
	CaptureRestore(IDC_SPRAY, &m_editSpray, &m_strSpray);
}

void CBindweaveDlg::OnEnSetfocusGas()
{
	CaptureStart(IDC_GAS, &m_editGas, &m_strGas);
}

void CBindweaveDlg::OnEnKillfocusGas()
{
	CaptureRestore(IDC_GAS, &m_editGas, &m_strGas);
}

void CBindweaveDlg::OnEnSetfocusCandle()
{
	CaptureStart(IDC_CANDLE, &m_editCandle, &m_strCandle);
}

void CBindweaveDlg::OnEnKillfocusCandle()
{
	CaptureRestore(IDC_CANDLE, &m_editCandle, &m_strCandle);
}

void CBindweaveDlg::OnEnSetfocusJump()
{
	CaptureStart(IDC_JUMP, &m_editJump, &m_strJump);
}

void CBindweaveDlg::OnEnKillfocusJump()
{
	CaptureRestore(IDC_JUMP, &m_editJump, &m_strJump);
}

void CBindweaveDlg::OnEnSetfocusCrouch()
{
	CaptureStart(IDC_CROUCH, &m_editCrouch, &m_strCrouch);
}

void CBindweaveDlg::OnEnKillfocusCrouch()
{
	CaptureRestore(IDC_CROUCH, &m_editCrouch, &m_strCrouch);
}

void CBindweaveDlg::OnEnSetfocusAction()
{
	CaptureStart(IDC_ACTION, &m_editAction, &m_strAction);
}

void CBindweaveDlg::OnEnKillfocusAction()
{
	CaptureRestore(IDC_ACTION, &m_editAction, &m_strAction);
}

void CBindweaveDlg::OnEnSetfocusSprayDrop()
{
	CaptureStart(IDC_SPRAY_DROP, &m_editSprayDrop, &m_strSprayDrop);
}

void CBindweaveDlg::OnEnKillfocusSprayDrop()
{
	CaptureRestore(IDC_SPRAY_DROP, &m_editSprayDrop, &m_strSprayDrop);
}

void CBindweaveDlg::OnEnSetfocusUseRight()
{
	CaptureStart(IDC_USE_RIGHT, &m_editUseRight, &m_strUseRight);
}

void CBindweaveDlg::OnEnKillfocusUseRight()
{
	CaptureRestore(IDC_USE_RIGHT, &m_editUseRight, &m_strUseRight);
}

void CBindweaveDlg::OnEnSetfocusUseLeft()
{
	CaptureStart(IDC_USE_LEFT, &m_editUseLeft, &m_strUseLeft);
}

void CBindweaveDlg::OnEnKillfocusUseLeft()
{
	CaptureRestore(IDC_USE_LEFT, &m_editUseLeft, &m_strUseLeft);
}

void CBindweaveDlg::OnEnSetfocusSwitchLeft()
{
	CaptureStart(IDC_SWITCH_LEFT, &m_editSwitchLeft, &m_strSwitchLeft);
}

void CBindweaveDlg::OnEnKillfocusSwitchLeft()
{
	CaptureRestore(IDC_SWITCH_LEFT, &m_editSwitchLeft, &m_strSwitchLeft);
}

void CBindweaveDlg::OnEnSetfocusInfo()
{
	CaptureStart(IDC_INFO, &m_editInfo, &m_strInfo);
}

void CBindweaveDlg::OnEnKillfocusInfo()
{
	CaptureRestore(IDC_INFO, &m_editInfo, &m_strInfo);
}
