#pragma once
// What the news thread has the user-interface thread show (DeliveriesNewsHost().newsThread).

#include <cstddef>
#include <string>

class CElementData;
class CNewsRequest;

class INewsThreadEvents
{
public:
    virtual ~INewsThreadEvents() = default;
    // MAY (user-interface thread): the main status text after the thread ended; by default the
    // status line's own text.
    virtual void RestoreMainStatus();
    // MAY (user-interface thread): plays the new-news sound; false when it could not be played.
    // By default it is played as a sound file.
    virtual bool PlayNewsSound(const std::string& sound);
    // MAY (user-interface thread): a batch of articles was hung into the newsgroup; by default
    // nothing.
    virtual void ArticlesAdded(CElementData& /*newsgroup*/, size_t /*count*/) {}
    // MAY (user-interface thread): the server took the post request's article; the request is
    // deleted after the call. By default the article stays where it is.
    virtual void ArticlePosted(CNewsRequest& /*request*/) {}
};
