/* hold_open.exe FILE: a Windows program that opens FILE for reading and writing with no sharing,
 * as a presentation program holds the deck it shows, says "aberto" on standard output, and keeps
 * the file open until its standard input ends (or it is killed). The whole-run tests under Wine
 * start it to hold an earlier output while quinzenas.exe runs. Built with the cross compiler by
 * scripts/test-windows.sh. Exit status: 0 once released, 1 when the file could not be opened. */
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fputs("uso: hold_open ARQUIVO\n", stderr);
        return 2;
    }
    HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "hold_open: erro do Windows %lu ao abrir o arquivo\n", GetLastError());
        return 1;
    }
    fputs("aberto\n", stdout);
    fflush(stdout);
    char buf[256];
    DWORD n = 0;
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(in, buf, sizeof buf, &n, NULL) && n > 0) {
    }
    CloseHandle(file);
    return 0;
}
