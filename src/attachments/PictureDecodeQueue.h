#pragma once
// Pictures of attachments decoded ahead on a few workers (at most four, and no more than the
// machine has cores). A job shares the bytes, which nothing changes while it holds them, and
// holds the host that decodes them (which must outlive it); its result is taken on the
// user-interface thread, which decodes a job still waiting itself rather than wait behind the
// others. A worker ends when nothing has been left to decode for a second, or when asked to
// stop.

#include <memory>
#include <string>
#include <vector>

class CDecodedPicture;
class CPictureDecodeJob;
class IAttachmentPictureHost;

// The number of workers the queue runs at most.
int PictureDecodeWorkerLimit();

// The decoding of bytes of the kind, reduced to fill boxWidth x boxHeight (0 x 0: whole), to be
// queued by QueuePictureDecodes.
std::shared_ptr<CPictureDecodeJob> MakePictureDecode(IAttachmentPictureHost& host,
                                                     std::shared_ptr<const std::string> bytes, std::string kind,
                                                     int boxWidth, int boxHeight);
// Queues the jobs made by MakePictureDecode at once, in their order, with the workers they need.
void QueuePictureDecodes(const std::vector<std::shared_ptr<CPictureDecodeJob>>& jobs);
// The job's pixels (null when they could not be decoded): decodes it here when it still waits in
// the queue; while a worker decodes it, decodes here the last of the jobs still waiting.
std::shared_ptr<CDecodedPicture> TakeDecodedPicture(CPictureDecodeJob& job);
// Drops the job: out of the queue when it still waits there; a worker decoding it finishes and
// its result goes with the job.
void CancelPictureDecode(CPictureDecodeJob& job);
// The box the job was queued for.
bool IsPictureDecodeFor(const CPictureDecodeJob& job, int boxWidth, int boxHeight);
