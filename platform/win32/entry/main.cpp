// Process entry: hands control to the program's WinMain, then lets SDL close
// its display connection.
#include <SDL.h>
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

int main(int, char**) {
    static char emptyCommandLine[1] = "";
    const int code = WinMain(nullptr, nullptr, emptyCommandLine, SW_SHOWDEFAULT);
    SDL_Quit();
    return code;
}
