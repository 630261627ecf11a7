#pragma once

class AnimationClip;
namespace Tavik
{
class GameObject;
}

// Poses the game object's hierarchy from the clip at the time (wrapped by the script wrap mode),
// binding each curve of two or more keys on its own. Curves that do not bind are skipped.
void SampleAnimation(Tavik::GameObject& target, AnimationClip& clip, float time, int wrapMode);
