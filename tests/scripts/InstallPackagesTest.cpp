#include "ReadmeExamples.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"

#include <gmock/gmock.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

using namespace Testing;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

/// A copy of the script with a list of its own, on a search path that holds only the tools it needs, the
/// fakes that a case gives, and no sudo unless the case gives one.
class FakeMachine {
public:
    /// The packages that the script is told to be there.
    enum class Packages { Some, None };

    explicit FakeMachine(Packages packages = Packages::Some)
    {
        fs::permissions(folder_.Path(),
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::create_directories(folder_ / "scripts");
        fs::copy_file(SourceDirectory() / "scripts/install-packages", folder_ / "scripts/install-packages");
        fs::create_directories(folder_ / "bin");
        for (const char* tool : {"bash", "dirname", "awk", "sort", "grep", "env", "id", "true"})
            fs::create_symlink(Find(tool), folder_ / "bin" / tool);
        Fake("apt-get", R"(echo "apt-get $*")");
        if (packages == Packages::None) {
            // A fresh machine, on which make runs the script with the list as it ships.
            fs::copy_file(SourceDirectory() / "scripts/packages.txt", folder_ / "scripts/packages.txt");
            fs::copy_file(SourceDirectory() / "Makefile", folder_ / "Makefile");
            // Make reads the folder's list to find its makefile.
            fs::permissions(folder_.Path(), fs::perms::group_read | fs::perms::others_read,
                            fs::perm_options::add);
            for (const char* tool : {"make", "nproc"})
                fs::create_symlink(Find(tool), folder_ / "bin" / tool);
            Fake("dpkg-query", "exit 1");
            return;
        }
        WriteFile(folder_ / "scripts/packages.txt",
                  "# GROUP PACKAGE\nsome there\nsome gone1\nsome gone2\nfew there\n");
        Fake("dpkg-query", R"([[ ${@: -1} == there ]] && echo installed || exit 1)");
    }

    void Fake(const std::string& name, const std::string& body) const
    {
        const fs::path file = folder_ / "bin" / name;
        WriteFile(file, "#!/bin/bash\n" + body + "\n");
        fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }

    /// Runs the script as a user who is not root: as `nobody` when the suite runs as root.
    ProgramResult Install(const std::string& group) const
    {
        return AsUser({Find("bash"), folder_ / "scripts/install-packages", group});
    }

    /// Runs `make target` at the top, as Install runs the script. Its output holds both streams, in the
    /// order written. Under `make test` the variables of the outer make would make this one a sub-make,
    /// which names its folder as it enters and leaves, so it starts without them, as a user's make does.
    ProgramResult Make(const std::string& target) const
    {
        return AsUser({Find("bash"), "-c",
                       "cd \"$0\" && unset MAKELEVEL MAKEFLAGS MFLAGS MAKEOVERRIDES && exec make \"$1\" 2>&1",
                       folder_.Path(), target});
    }

    /// The name of the user whom Install() runs as.
    static std::string User()
    {
        if (geteuid() == 0)
            return "nobody";
        const passwd* user = getpwuid(geteuid());
        return user ? user->pw_name : std::to_string(geteuid());
    }

private:
    ProgramResult AsUser(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command;
        if (geteuid() == 0)
            command = {Find("setpriv"), "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const ScopedEnvironment path("PATH", (folder_ / "bin").string());
        return RunProgram(command);
    }

    static std::string Find(const std::string& tool)
    {
        std::istringstream folders(std::getenv("PATH"));
        for (std::string folder; std::getline(folders, folder, ':');)
            if (access((fs::path(folder) / tool).c_str(), X_OK) == 0)
                return fs::path(folder) / tool;
        throw std::runtime_error(tool + " is not on the search path");
    }

    TemporaryDirectory folder_;
};

TEST(InstallPackages, SaysItInstallsOnlyOnceSudoHasLetItIn)
{
    constexpr char kRootCommand[] = "apt-get update && apt-get install --no-install-recommends gone1 gone2";
    const std::string refused = "sudo does not let this user (" + FakeMachine::User() +
                                ") run commands as root, and only root can install packages.";
    constexpr char kFailingUpdate[] = R"([[ $1 == update ]] && exit 100; echo "apt-get $*")";
    const struct {
        const char* sudo; // the fake's body, or none at all
        const char* aptGet;
        int status;
        std::string complaint;
    } cases[] = {
        {nullptr, nullptr, 1, "sudo is not installed"},
        {R"(echo "nobody is not in the sudoers file." >&2; exit 1)", nullptr, 1, refused},
        // It asks for a password, with no terminal to type it on.
        {R"(echo "sudo: a terminal is required to read the password" >&2; exit 1)", nullptr, 1, refused},
        {R"(exec "$@")", kFailingUpdate, 1, "sudo apt-get update failed"},
        {R"(exec "$@")", nullptr, 0, ""},
    };
    for (const auto& [sudo, aptGet, status, complaint] : cases) {
        SCOPED_TRACE(sudo ? sudo : "no sudo");
        const FakeMachine machine;
        if (sudo)
            machine.Fake("sudo", sudo);
        if (aptGet)
            machine.Fake("apt-get", aptGet);

        const ProgramResult result = machine.Install("some");
        EXPECT_EQ(result.status, status) << result.errors;
        if (status == 0) {
            EXPECT_EQ(result.output,
                      "apt-get update -qq\nInstalling: gone1 gone2\n"
                      "apt-get install -y -qq --no-install-recommends gone1 gone2\n");
            continue;
        }
        EXPECT_THAT(result.output + result.errors, Not(HasSubstr("Installing")));
        EXPECT_THAT(result.errors, HasSubstr(complaint));
        EXPECT_THAT(result.errors, HasSubstr(kRootCommand));
    }
}

TEST(InstallPackages, WithNothingMissingAsksNobody)
{
    const FakeMachine machine;
    machine.Fake("sudo", "echo asked; exit 1");

    const ProgramResult result = machine.Install("few");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output + result.errors, "");
}

/// The name in "this user (NAME)" of `text`, or none.
std::string UserNamedIn(const std::string& text)
{
    constexpr std::string_view kBefore = "this user (";
    const size_t start = text.find(kBefore);
    if (start == std::string::npos)
        return "";
    const size_t end = text.find(')', start);
    return text.substr(start + kBefore.size(), end - start - kBefore.size());
}

// On a machine without the packages, `make test` prints what the README shows. A sudo that refuses prints
// lines of its own first, which the README shows too; this one prints none.
TEST(InstallPackages, MakeTestPrintsWhatTheReadmeShows)
{
    const struct {
        const char* lead;
        const char* sudo;
        size_t linesOfSudo;
    } cases[] = {
        {"**Packages cannot be installed.**", nullptr, 0},
        {"When `sudo` refuses them", "exit 1", 2},
    };
    for (const auto& [lead, sudo, linesOfSudo] : cases) {
        SCOPED_TRACE(lead);
        const TerminalExample example = ReadmeExampleAfter(lead);
        ASSERT_EQ(example.commands, std::vector<std::string>{"make test"});
        ASSERT_GT(example.printed.size(), linesOfSudo);
        const std::vector<std::string> printed(example.printed.begin() + linesOfSudo, example.printed.end());
        const FakeMachine machine(FakeMachine::Packages::None);
        if (sudo)
            machine.Fake("sudo", sudo);

        const ProgramResult result = machine.Make("test");
        EXPECT_NE(result.status, 0);
        // The README names a user of its own.
        const std::string output = Replaced(result.output, "(" + FakeMachine::User() + ")",
                                            "(" + UserNamedIn(Joined(printed)) + ")");
        EXPECT_EQ(Abridged(output, printed), Joined(printed));
    }
}

} // namespace
