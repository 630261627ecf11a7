// Every test process reads the tests' own OpenAL configuration, none of the machine or the user, and
// opens no real sound device: the default device is the null back end unless a test asks for another.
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
    }
};

const OpenALIsolation gOpenALIsolation;
} // namespace
