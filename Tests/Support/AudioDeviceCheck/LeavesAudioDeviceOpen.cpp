// A test process that opens the default audio device and ends without closing it, as a faulty test
// would. It always exits 0: only the check for a device left open can fail its run.
#include <AL/alc.h>

#include <cstdio>

int main()
{
    ALCdevice* const device = alcOpenDevice(nullptr);
    std::printf(device != nullptr ? "the audio device is left open\n" : "no audio device opened\n");
    return 0;
}
