#include <algorithm>

#include "platform/Controls.h"

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) {
        auto& list = owner_->components_;
        // Usually the newest component of its owner: search from the back.
        const auto it = std::find(list.rbegin(), list.rend(), this);
        if (it != list.rend()) list.erase(std::next(it).base());
    }
}

void TComponent::DestroyComponents()
{
    // Each destructor takes its component off this list; a component may
    // also take others with it (a menu item its sub-items).
    while (!components_.empty()) delete components_.back();
}
