// Every test process reads the tests' own OpenAL configuration, none of the machine or the user, and
// opens no real sound device: the default device is the null back end unless a test asks for another.
// The library's error lines go to standard error at error level or above, whatever the environment
// says: the tests' check for a device left open at exit reads its "not closed" line there.
#include <cstdlib>
#include <string>

namespace
{
struct OpenALIsolation
{
    OpenALIsolation()
    {
        setenv("ALSOFT_CONF", TAVIK_SOURCE_DIR "/Tests/Support/OpenALTest.conf", 1);
        const char* temporary = std::getenv("TMPDIR");
        const std::string folder = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_DIRS", folder.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // Level 0 silences the library; 1 (errors) is its own default. Higher levels print more and stay.
        const char* level = std::getenv("ALSOFT_LOGLEVEL");
        if (level == nullptr || std::strtol(level, nullptr, 0) < 1)
            setenv("ALSOFT_LOGLEVEL", "1", 1);
        unsetenv("ALSOFT_LOGFILE");
    }
};

const OpenALIsolation gOpenALIsolation;
} // namespace
