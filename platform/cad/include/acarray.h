// The host's growable array, with the member names its interface uses.
#pragma once

#include <vector>

// A std::vector with int sizes and indices. Every index and size is cast to std::size_t before it
// reaches the vector.
template <typename T>
class AcArray {
public:
    AcArray() = default;
    AcArray(std::initializer_list<T> items) : m_items(items) {}

    int length() const { return static_cast<int>(m_items.size()); }
    int logicalLength() const { return length(); }
    bool isEmpty() const { return m_items.empty(); }
    // Returns the array itself, so calls can be chained: a.append(1).append(2).
    AcArray& append(const T& item)
    {
        m_items.push_back(item);
        return *this;
    }
    void removeAll() { m_items.clear(); }
    // When the array grows, the new elements are value-initialized, so ints become 0 and pointers
    // become null; when it shrinks, the tail is dropped.
    void setLogicalLength(int size) { m_items.resize(static_cast<std::size_t>(size)); }
    // A linear scan that compares with T's operator==.
    bool contains(const T& item) const
    {
        for (const T& each : m_items)
            if (each == item)
                return true;
        return false;
    }

    // Does no bounds check; at() checks the index and throws std::out_of_range.
    T& operator[](int index) { return m_items[static_cast<std::size_t>(index)]; }
    const T& operator[](int index) const { return m_items[static_cast<std::size_t>(index)]; }
    T& at(int index) { return m_items.at(static_cast<std::size_t>(index)); }
    const T& at(int index) const { return m_items.at(static_cast<std::size_t>(index)); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};

using AcDbIntArray = AcArray<int>;
using AcDbVoidPtrArray = AcArray<void*>;
