#pragma once

#include "PlatformDependent/Linux/TouchRecord.h"

#include <vector>

using TouchSet = std::vector<TouchRecord>;

// The device entry points through which the shell and the engine call each other.
void TavikInitApplication(const char* bundlePath);
void TavikPlayerLoop();
void TavikInputProcess();
void TavikSendTouchesBegin(const TouchSet& touches, const TouchSet& allTouches);
void TavikSendTouchesEnded(const TouchSet& touches, const TouchSet& allTouches);
void TavikSendTouchesCancelled(const TouchSet& touches, const TouchSet& allTouches);
void TavikSendTouchesMoved(const TouchSet& touches, const TouchSet& allTouches);
void TavikDidAccelerate(float x, float y, float z, double timestamp);
bool CreateGLESGfxDevice();
void PresentContextGLES();

// Shell callbacks the engine calls (implemented by the application shell).
bool OpenEAGL_TavikCallback(int* width, int* height);
void PresentContext_TavikCallback(long long drawTime);
