#pragma once
// View tags: small run-time objects attached to an item view by kind, kept in one registry of
// the user-interface thread and never stored. The registry owns the tags.

#include <cstdint>

#include "platform/Types.h"

class CElementView;

// The tag classes, named through CElementView (which derives from this).
struct CViewTagKinds {
    class ObjectTag
    {
    public:
        virtual ~ObjectTag() = default;
        virtual int GetKind() const = 0;
    };

    // The rectangles of a pin-up's two caption buttons (un-pin, roll up or restore), window
    // coordinates, as last painted.
    class TagPinupControlPosition : public ObjectTag
    {
    public:
        static constexpr int Kind = 0;
        TagPinupControlPosition(const RECT& unpin, const RECT& rollUp) : buttons{unpin, rollUp} {}
        int GetKind() const override { return Kind; }
        RECT buttons[2];
    };

    // The size a pin-up window had before it was rolled up to its caption.
    class TagSavedSize : public ObjectTag
    {
    public:
        static constexpr int Kind = 1;
        TagSavedSize(int32_t w, int32_t h) : width(w), height(h) {}
        int GetKind() const override { return Kind; }
        int32_t width, height;
    };
};

bool HasViewTag(const CElementView* view, int kind);
// The kind must be new for the view; the registry takes the tag.
void AddViewTag(const CElementView* view, int kind, CViewTagKinds::ObjectTag* tag);
// Null when the view holds no tag of the kind (an assertion reports it).
CViewTagKinds::ObjectTag* GetViewTag(const CElementView* view, int kind);
void RemoveViewTag(const CElementView* view, int kind);
// Replaces the tag of the kind; with onlyIfPresent and no such tag, false and nothing changes
// (the new tag is then deleted).
bool ReplaceViewTag(const CElementView* view, int kind, CViewTagKinds::ObjectTag* tag, bool onlyIfPresent);
void RemoveAllViewTags(const CElementView* view);
// Whether the registry holds an entry for the view at all.
bool HasAnyViewTag(const CElementView* view);
