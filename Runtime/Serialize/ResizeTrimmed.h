/*
 * Shrinks or grows a vector to an exact element count by building a new vector of that size and
 * swapping it in, so no old spare buffer is kept; strings are only resized.
 */
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Gives the vector exactly `count` elements and a capacity of exactly `count`.
template<class T, class Allocator>
void resize_trimmed(std::vector<T, Allocator>& vector, size_t count)
{
    if (count == vector.size())
        return;
    if (count < vector.size())
    {
        // The prefix is copied rather than erased, so the old, larger buffer goes away with the
        // swap.
        std::vector<T, Allocator> trimmed(vector.begin(), vector.begin() + count, vector.get_allocator());
        vector.swap(trimmed);
        return;
    }
    if (count == vector.capacity())
    {
        vector.resize(count);
        return;
    }
    // Reserving before copying means the new buffer is sized for count from the start.
    std::vector<T, Allocator> grown(vector.get_allocator());
    grown.reserve(count);
    grown.assign(vector.begin(), vector.end());
    grown.resize(count);
    vector.swap(grown);
}

inline void resize_trimmed(std::string& string, size_t count)
{
    string.resize(count);
}
