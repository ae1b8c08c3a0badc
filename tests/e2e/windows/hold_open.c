/* hold_open.exe FILE: a Windows program that opens FILE for reading and writing with no sharing,
 * as a presentation program holds the deck it shows, says "aberto" on standard output, and keeps
 * the file open until its standard input ends (or it is killed).
 *
 * hold_open.exe FILE MS: waits until a temporary file of a save (.quinzenas-salvando-*) appears in
 * FILE's folder (it says "esperando" once it looks), then holds FILE the same way for MS
 * milliseconds only, as an antivirus or a cloud-sync client holds a file for a moment, says
 * "aberto" and then "solto", and ends.
 *
 * hold_open.exe FILE salvando: waits for a save the same way, then holds FILE as the first form
 * does, until its standard input ends.
 *
 * The whole-run tests under Wine start it to hold files while quinzenas.exe runs. Built with the
 * cross compiler by scripts/test-windows.sh. Exit status: 0 once released, 1 when the file could
 * not be opened, 3 when no save began within 20 seconds. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

static HANDLE open_no_sharing(const wchar_t* path) {
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, NULL);
}

/* Says "esperando", then waits until a file of the save appears beside `path`; 0 when none does
 * within 20 seconds. */
static int wait_for_save(const wchar_t* path) {
    wchar_t pattern[4096];
    wcsncpy(pattern, path, 4000);
    pattern[4000] = L'\0';
    wchar_t* slash = wcsrchr(pattern, L'\\');
    if (!slash) return 0;
    wcscpy(slash + 1, L".quinzenas-salvando-*");
    fputs("esperando\n", stdout);
    fflush(stdout);
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (GetTickCount64() < deadline) {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW(pattern, &found);
        if (h != INVALID_HANDLE_VALUE) {
            FindClose(h);
            return 1;
        }
        Sleep(1);
    }
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 && argc != 3) {
        fputs("uso: hold_open ARQUIVO [MILISSEGUNDOS|salvando]\n", stderr);
        return 2;
    }
    const int for_a_while = argc == 3 && wcscmp(argv[2], L"salvando") != 0;
    if (argc == 3 && !wait_for_save(argv[1])) {
        fputs("hold_open: nenhum salvamento comecou\n", stderr);
        return 3;
    }
    HANDLE file = open_no_sharing(argv[1]);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "hold_open: erro do Windows %lu ao abrir o arquivo\n", GetLastError());
        return 1;
    }
    fputs("aberto\n", stdout);
    fflush(stdout);
    if (for_a_while) {
        Sleep((DWORD)_wtoi(argv[2]));
        CloseHandle(file);
        fputs("solto\n", stdout);
        return 0;
    }
    char buf[256];
    DWORD n = 0;
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(in, buf, sizeof buf, &n, NULL) && n > 0) {
    }
    CloseHandle(file);
    return 0;
}
