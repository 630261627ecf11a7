// The internal calls of TavikEngine.MovieTexture. This player plays no movies: every call only
// resolves its receiver (raising for a missing one) and answers false or null.
#include "Runtime/Export/Generated/InternalCalls.h"

void MovieTexture_Play(Reference<MovieTexture> self)
{
    self.GetReference();
}

void MovieTexture_Stop(Reference<MovieTexture> self)
{
    self.GetReference();
}

void MovieTexture_Pause(Reference<MovieTexture> self)
{
    self.GetReference();
}

MonoObject* MovieTexture_GetMovieAudioClip(Reference<MovieTexture> self)
{
    self.GetReference();
    return nullptr;
}

MonoBoolean MovieTexture_GetLoop(Reference<MovieTexture> self)
{
    self.GetReference();
    return 0;
}

void MovieTexture_SetLoop(Reference<MovieTexture> self, MonoBoolean)
{
    self.GetReference();
}

MonoBoolean MovieTexture_IsPlaying(Reference<MovieTexture> self)
{
    self.GetReference();
    return 0;
}

MonoBoolean MovieTexture_ReadyToPlay(Reference<MovieTexture> self)
{
    self.GetReference();
    return 0;
}
