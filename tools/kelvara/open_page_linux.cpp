// The page handed to xdg-open, the desktop's way to open a file with its default program:
// spawned without a shell, the path one argument, waited for so that its failure is reported.
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include "open_page.h"

extern char **environ;

bool OpenInBrowser(const std::string &page, std::string &why)
{
    std::string program = "xdg-open", path = page;
    char *argv[] = {program.data(), path.data(), nullptr};
    pid_t child = 0;
    if (const int error = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ)) {
        why = std::string("xdg-open: ") + std::strerror(error);
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            why = std::string("xdg-open: ") + std::strerror(errno);
            return false;
        }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    why = WIFEXITED(status) ? "xdg-open exited with status " + std::to_string(WEXITSTATUS(status))
                            : "xdg-open was ended by signal " + std::to_string(WTERMSIG(status));
    return false;
}
