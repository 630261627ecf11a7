#pragma once

#include <cstddef>
#include <new>
#include <vector>

// Memory areas that containers are tagged with.
enum class AllocId
{
    Default,
    Geometry,
    GeometryTemp,
    SerializationTemp,
    Animation,
};

// The engine's container allocator: heap memory, tagged with the area it serves.
template <class T, AllocId Area = AllocId::Default>
class Allocator
{
public:
    using value_type = T;
    static constexpr AllocId kArea = Area;

    template <class U>
    struct rebind
    {
        using other = Allocator<U, Area>;
    };

    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U, Area>&) noexcept
    {
    }

    T* allocate(size_t count) { return static_cast<T*>(::operator new(count * sizeof(T))); }
    void deallocate(T* pointer, size_t) noexcept { ::operator delete(pointer); }

    template <class U>
    bool operator==(const Allocator<U, Area>&) const noexcept
    {
        return true;
    }
};

// Gives the vector a capacity of exactly n elements (never less than its size).
template <class T, class A>
void reserve_trimmed(std::vector<T, A>& vector, size_t n)
{
    if (n < vector.size())
        n = vector.size();
    if (vector.capacity() == n)
        return;
    std::vector<T, A> trimmed(vector.get_allocator());
    trimmed.reserve(n);
    for (T& element : vector)
        trimmed.push_back(std::move(element));
    vector.swap(trimmed);
}
