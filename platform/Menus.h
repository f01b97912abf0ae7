#pragma once
// Main menu and popup menu items, also added and destroyed at run time.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Controls.h"

enum TMenuBreak { mbNone, mbBarBreak };

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Checked() const { return checked_; }
    // A checked item shows a check mark and reads as checked; an item
    // that is not checked shows nothing in front of its caption.
    void SetChecked(bool checked);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    TMenuBreak Break = mbNone;  // mbBarBreak starts a new column with a bar

    // Sub-items; the item owns what is added to it.
    void Add(TMenuItem* item);
    void Delete(int index);  // destroys the item
    void Clear();            // destroys every sub-item
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(index); }
    TMenuItem* ParentItem() const { return parent_; }

    // What choosing the item does; Click() runs OnClick (an exception goes
    // to the caller; a choice in a shown menu goes to the error box).
    TNotifyEvent OnClick;
    void Click();

    // The menu this item belongs to, for its image list (platform internal).
    class TMenu* Menu = nullptr;

private:
    AnsiString caption_;
    bool enabled_ = true;
    bool checked_ = false;
    int imageIndex_ = -1;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    TMenuItem* Items() const { return items_.get(); }
    const TImageList* Images = nullptr;

    // Platform internal: whatever shows the menu (a form's menu bar) is told
    // of every change of the item tree and of the menu's end.
    std::function<void()> OnChanged;
    std::function<void()> OnDestroying;
    void Changed() { if (OnChanged) OnChanged(); }

private:
    std::unique_ptr<TMenuItem> items_;
};

class TMainMenu : public TMenu {
public:
    using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
public:
    using TMenu::TMenu;
    // Shows the menu at a screen position and, after it closed, runs the
    // chosen item's OnClick (an error goes to the error box); tests answer
    // it through UiScript.
    void Popup(int screenX, int screenY);
};

class TForm;

// For tests: how the menu that a form's menu bar opens for `item` shows
// its sub-items, read back from the menu itself: each item's column (0 for
// the first, counted by the columns' left edges), its place inside the
// menu in pixels and whether it shows an image.
struct TMenuCell {
    TMenuItem* Item;
    int Column;
    int Left, Top, Width, Height;
    bool HasImage;
};
std::vector<TMenuCell> MenuBarCells(TForm* form, const TMenuItem* item);
