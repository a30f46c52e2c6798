#pragma once
// Notes, topics and HTML fields changed into e-mails: the new e-mail takes the item's place, its
// stamp and attributes; the item goes into the undo record.

class CCollectionData;
class CDocData;
class CEMailData;
class CHTMLField;

inline constexpr int kChangeIntoEMailUndo = 22;

// An e-mail built from the note, in no tree: "Time" fields removed, the note's caption the
// "Subject", its text (without attachments) appended to a text "Message"; with html and an HTML
// "Message" (the default e-mail item's), the text goes to the end of the page's body. Null when
// no e-mail can be made.
CEMailData* MakeEMailOfNote(CDocData& note, bool html);
// The note replaced by MakeEMailOfNote's e-mail (html on): 1 when done, 0 when nothing changed.
int ConvertNoteToEMail(CDocData& note);

// An e-mail built from the topic, in no tree: the caption its "To" when it holds an '@', else its
// "Subject"; copies of the topic's children below its fields.
CEMailData* MakeEMailOfTopic(CCollectionData& topic);

// The HTML field replaced by a new HTML e-mail whose "Message" holds the field's page and images
// and whose "Subject" is the field's caption; made current. 1 when done, 0 when nothing changed.
int ConvertHtmlFieldToEMail(CHTMLField& field);

class CElementData;
// The e-mail a report run makes of one merged document (or of the joined one), in no tree: the
// text appended to "Message", subject "Report", its time and "Reply To" fields removed, the
// address fields filled by target (a Delivery, may be null). Null when none can be made.
CEMailData* MakeReportEMail(CDocData& document, CElementData* target);

// Installs the conversions into the hosts of notes, topics and fields.
void InstallItemsIntoEMail();
