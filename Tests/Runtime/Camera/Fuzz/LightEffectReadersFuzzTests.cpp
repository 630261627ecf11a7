/*
 * Builds one sample of each light-effect asset and a comparer for it, and hands both to
 * FuzzReaders: a flare with one added element, a halo with a colour and size, and a lens flare
 * pointing at a shared flare. Each comparer checks the fields its sample sets. SameFlare also
 * checks the element count, texture layout and fog flag. SameLensFlare compares the flare pointer
 * itself, which only works because every sample lens flare is built from the one flare SharedFlare
 * returns.
 */
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/LensFlare.h"
#include "Tests/Support/ReaderFuzzing.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
Flare* SampleFlare()
{
    auto* flare = Make<Flare>();
    flare->SetTextureLayout(3);
    flare->SetUseFog(false);
    // Every field is set explicitly, and the four flags do not all match, so a flag read into the
    // wrong place changes the comparison.
    Flare::FlareElement second;
    second.m_ImageIndex = 5;
    second.m_Position = -0.5f;
    second.m_Size = 2.0f;
    second.m_Color = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    second.m_UseLightColor = false;
    second.m_Rotate = true;
    second.m_Zoom = false;
    second.m_Fade = false;
    // The element is appended after whatever elements Make<Flare> leaves, and SameFlare walks all
    // of them.
    flare->GetElements().push_back(second);
    return flare;
}

bool SameElement(const Flare::FlareElement& a, const Flare::FlareElement& b)
{
    // Floats are compared with ==, so reading the data back must give exactly the same values, not
    // close ones.
    return a.m_ImageIndex == b.m_ImageIndex && a.m_Position == b.m_Position && a.m_Size == b.m_Size &&
           a.m_Color == b.m_Color && a.m_UseLightColor == b.m_UseLightColor && a.m_Rotate == b.m_Rotate &&
           a.m_Zoom == b.m_Zoom && a.m_Fade == b.m_Fade;
}

bool SameFlare(Flare& a, Flare& b)
{
    std::vector<Flare::FlareElement>& as = a.GetElements();
    std::vector<Flare::FlareElement>& bs = b.GetElements();
    // The sizes are checked first, so the loop below only indexes positions both vectors have.
    if (as.size() != bs.size() || a.GetTextureLayout() != b.GetTextureLayout() || a.GetUseFog() != b.GetUseFog())
        return false;
    for (size_t i = 0; i < as.size(); ++i)
        if (!SameElement(as[i], bs[i]))
            return false;
    return true;
}

Halo* SampleHalo()
{
    auto* halo = Make<Halo>();
    halo->SetColor(ColorRGBA32(10, 20, 30, 40));
    halo->SetSize(2.5f);
    return halo;
}

bool SameHalo(Halo& a, Halo& b)
{
    return a.GetColor() == b.GetColor() && a.GetSize() == b.GetSize();
}

// The asset the sample lens flares point at, alive for the whole run.
Flare* SharedFlare()
{
    // This is made once, on the first call. Every later call returns the same object, so a sample
    // lens flare and its read-back copy can share one flare.
    static Flare* flare = Make<Flare>();
    return flare;
}

LensFlare* SampleLensFlare()
{
    auto* lensFlare = Make<LensFlare>();
    lensFlare->SetFlare(SharedFlare());
    lensFlare->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
    lensFlare->SetBrightness(3.0f);
    lensFlare->SetDirectional(true);
    return lensFlare;
}

bool SameLensFlare(LensFlare& a, LensFlare& b)
{
    // GetFlare is compared by pointer, which holds only because both sides point at SharedFlare.
    return a.GetFlare() == b.GetFlare() && a.GetColor() == b.GetColor() && a.GetBrightness() == b.GetBrightness() &&
           a.GetDirectional() == b.GetDirectional();
}

TEST(LightEffectReadersFuzz, DamagedFlaresAreReportedAndKeepTheirElements)
{
    FuzzReaders<Flare>(&SampleFlare, &SameFlare);
}

TEST(LightEffectReadersFuzz, DamagedHalosAreReportedAndKeepTheirSettings)
{
    FuzzReaders<Halo>(&SampleHalo, &SameHalo);
}

TEST(LightEffectReadersFuzz, DamagedLensFlaresAreReportedAndKeepTheirSettings)
{
    FuzzReaders<LensFlare>(&SampleLensFlare, &SameLensFlare);
}
} // namespace
