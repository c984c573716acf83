// Process entry: hands control to the program's WinMain.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

int main(int, char**) {
    static char emptyCommandLine[1] = "";
    return WinMain(nullptr, nullptr, emptyCommandLine, 10 /* SW_SHOWDEFAULT */);
}
