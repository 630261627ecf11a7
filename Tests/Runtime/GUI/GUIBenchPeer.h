#pragma once

// What the GUI benchmarks' immediate-mode peer draws as the engine's styles do: a background picture
// nine-sliced over a rectangle and a label aligned inside the padding, clipped to the rectangle.
#include <imgui.h>
#include <imgui_internal.h>

// The library's context for a screen of displaySize at 30 frames a second, its font atlas built.
inline void StartPeerContext(const ImVec2& displaySize)
{
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = displaySize;
    io.DeltaTime = 1.0F / 30.0F;
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

// A picture of pictureSize pixels nine-sliced over [min, max] with the same border on every side, as the
// engine's quad grid: 16 corners, 9 cells, 54 indices.
inline void NineSlice(ImDrawList& list, ImTextureID picture, const ImVec2& min, const ImVec2& max, float border,
                      float pictureSize, ImU32 color)
{
    const float inner = border / pictureSize;
    const float x[4] = {min.x, min.x + border, max.x - border, max.x};
    const float y[4] = {min.y, min.y + border, max.y - border, max.y};
    const float u[4] = {0, inner, 1 - inner, 1};
    list.PushTextureID(picture);
    list.PrimReserve(54, 16);
    const ImDrawIdx first = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            list.PrimWriteVtx(ImVec2(x[column], y[row]), ImVec2(u[column], u[row]), color);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const ImDrawIdx b = static_cast<ImDrawIdx>(first + row * 4 + column);
            const ImDrawIdx cell[6] = {b, static_cast<ImDrawIdx>(b + 4), static_cast<ImDrawIdx>(b + 1),
                                       static_cast<ImDrawIdx>(b + 1), static_cast<ImDrawIdx>(b + 4),
                                       static_cast<ImDrawIdx>(b + 5)};
            for (const ImDrawIdx index : cell)
                list.PrimWriteIdx(index);
        }
    list.PopTextureID();
}

// The label inside [min, max] less the padding (horizontal, vertical), placed by align (0 left or top,
// 0.5 centre, 1 right or bottom) and clipped to [min, max], as the library's own buttons place theirs.
inline void AlignedLabel(const char* label, const ImVec2& min, const ImVec2& max, const ImVec2& padding,
                         const ImVec2& align)
{
    const ImVec2 labelSize = ImGui::CalcTextSize(label, nullptr, true);
    const ImRect bounds(min, max);
    ImGui::RenderTextClipped(ImVec2(min.x + padding.x, min.y + padding.y), ImVec2(max.x - padding.x, max.y - padding.y),
                             label, nullptr, &labelSize, align, &bounds);
}
