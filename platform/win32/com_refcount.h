// Reference counting shared by the layer's COM-style objects: each starts
// with one reference and deletes itself when the last one is released.
#pragma once

#include "live_objects.h"
#include "win32_types.h"

template <class Interface>
class PfRefCounted : public Interface {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

private:
    ULONG refs_ = 1;
};
