// Removes what earlier runs of the tests left in the temporary folder when they were interrupted, as a
// Ctrl-C in the middle of `make test` leaves it: the folders of tests that were killed, with the
// semaphores and shared memory of their roots, unless a process still uses them.
#include "support/Files.h"

#include <iostream>

int main()
{
    for (const auto& folder :
         Testing::RemoveAbandonedTemporaryDirectories(std::filesystem::temp_directory_path()))
        std::cout << "removed " << folder.string() << ", which an interrupted run of the tests left\n";
    return 0;
}
