#pragma once

#include "Runtime/Graphics/Texture.h"

// The movie texture (class 152). This player plays no movies: the class is never registered and no
// object of it exists; bindings name it only to resolve their receivers.
class MovieTexture : public Texture
{
public:
    using Super = Texture;

    explicit MovieTexture(ObjectCreationMode mode) : Texture(mode) {}

    static int GetClassIDStatic() { return 152; }
};
