#pragma once
// The image view's editing commands and gestures on its state: selecting, lifting and dragging
// the selection, the floating image and its merging, cut, copy, paste, delete, select all, crop,
// rotate, mirror, black and white and the storage format. Each change pushes one history
// record first and ends by writing the picture into the item. The window routes its commands
// and mouse gestures here and redraws when asked.

#include <functional>
#include <memory>
#include <vector>

#include "platform/Types.h"

class CCompressedImage;
class CDIBitmap;
class CImageViewState;

// How a command stands in the view: whether the view takes it at all (the edit-mode group only
// while its item is the current item in edit mode), and its state there.
struct CImageCommandState {
    bool handled = false;
    bool enabled = false;
    bool checked = false;
};

class CImageEditCommands
{
public:
    explicit CImageEditCommands(CImageViewState& state) : m_state(state) {}

    // The command's state, and running it; Execute answers false when the view leaves the
    // command to the rest of the route.
    CImageCommandState GetCommandState(int id);
    bool Execute(int id);
    // Commands the view handles always, entering edit mode for them first.
    static bool IsImageCommand(int id);
    static bool IsEditModeCommand(int id);

    void Cut();
    void Copy();
    // The clipboard's picture asked for and placed; false when none was accepted or the user
    // cancelled.
    bool Paste();
    bool PasteIntoSelection();
    void PlacePastedImage(std::unique_ptr<CDIBitmap> bitmap);
    // Import Images: the first of the chosen pictures placed as a pasted one (the others are not
    // used); the images are deleted. False when none was chosen or the first does not decode.
    bool PlaceImportedImages(std::vector<CCompressedImage*>& images);
    void Delete();
    void SelectAll();
    bool Crop();
    bool Rotate();
    bool Mirror();
    bool BlackAndWhite();
    // Format 1 JPEG, 2 PNG; false when the view does not handle it (read-only, unknown or the
    // same format).
    bool ChangeStorageFormat(int format);

    // The floating image pasted into the image; with store written into the item. Without a
    // floating image the pending text is merged instead, through mergeImageText.
    void MergeFloating(bool store);
    std::function<void(bool store)> mergeImageText;
    // Escape: true when a floating image was merged; false when there was none (the item then
    // leaves edit mode).
    bool Escape();

    // Whether a press at the window point lies inside the selection.
    bool HitsSelection(POINT window) const;
    // Dragging the selection: the push and the lift, then where the selection's top-left corner
    // was let go (window pixels), or the cancel.
    bool BeginDrag();
    // While the mouse moves: the selection (with the floating image) follows.
    void DragTo(POINT topLeftWindow);
    void EndDrag(POINT topLeftWindow);
    void CancelDrag();
    // A new selection with the selecting tool: the push and merge, then the rubber band let go
    // (window pixels, any corner order) or cancelled.
    void BeginNewSelection();
    void EndNewSelection(const RECT& band, bool cancelled);

    // The colour of holes and new canvas: the item's background colour (white without an item).
    COLORREF GetBackgroundColor() const;
    bool IsItemReadOnly() const;

private:
    bool AcceptClipboardImage(std::unique_ptr<CDIBitmap>& bitmap);
    bool HasSelection() const;
    bool CanTouchImage() const;
    void Commit();
    void RemoveSelection(const char* busy, int historyKind, bool toClipboard);
    void ScrollAfterTurn(bool mirrored, CSize oldDisplay, CPoint oldOrigin);
    // Rotates by 270 degrees or mirrors the whole image as one undo step.
    bool Turn(bool mirror);

    CImageViewState& m_state;
    RECT m_dragStart{};
};

// Moves the floating image's selection by a drag that ended with its top-left corner at window
// point p: image pixels at the zoom and origin (truncating), the size kept.
RECT MovedSelection(const RECT& selection, POINT topLeftWindow, POINT origin, int zoom);
