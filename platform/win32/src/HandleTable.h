// The objects behind the handles this process holds open, so that a handle
// that was never opened or is already closed is refused instead of followed.
#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace win32 {

template <typename Object>
class HandleTable {
public:
    Object* add(std::unique_ptr<Object> object)
    {
        const std::lock_guard guard(mutex_);
        Object* handle = object.get();
        objects_.emplace(handle, std::move(object));
        return handle;
    }

    // A copy of the object behind handle, or empty.
    std::optional<Object> find(const void* handle) const
        requires std::copy_constructible<Object>
    {
        const std::lock_guard guard(mutex_);
        const auto found = objects_.find(handle);
        return found == objects_.end() ? std::nullopt : std::optional<Object>(*found->second);
    }

    // Takes the object out of the table; null when handle is not in it.
    std::unique_ptr<Object> remove(const void* handle)
    {
        const std::lock_guard guard(mutex_);
        const auto found = objects_.find(handle);
        if (found == objects_.end())
            return nullptr;
        std::unique_ptr<Object> object = std::move(found->second);
        objects_.erase(found);
        return object;
    }

private:
    mutable std::mutex mutex_;
    std::map<const void*, std::unique_ptr<Object>> objects_;
};

} // namespace win32
