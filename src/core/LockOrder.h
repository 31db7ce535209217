// LockOrder.h — the library's one lock order (documentation only: nothing to
// include). Every mutex of src/ and platform/ is listed here, outermost first;
// a header's contract names its own locks and points here.
//
// Rule: a thread that holds a lock takes only locks listed after it; locks of
// one step marked "alone" are never held together. No lock is held while a
// client callback or a pipe listener runs, except that a request's exchange
// mutex (5) is held while its pipe delivers the reply on the same thread.
// Every class with more than one lock groups its members under the lock that
// guards them.
//
//  1. The library entry's lifecycle lock (api/VidraApi.cpp LifecycleLock):
//     around the managers' Init and UnInit (VidraInit, VidraUninit,
//     VidraRestart).
//  2. The stream front's locks (fronts/PlayStreamImpl.h), in this order:
//     m_startStopLock (start, Stop), m_callLock (every call that reaches the
//     player), m_inputLock (InputStreamData, the player's replacement),
//     m_playerLock (innermost of the four, alone: RefusedInput, and taking
//     the player pointer away). The record-file front has no lock.
//  3. A player's own outer locks, taken before everything from 4 on and never
//     inside it (on a client's thread under the front's call lock, or on a
//     thread of the player's own or of its player library):
//     - CPlayLocalFileBase::m_stopLock (core/PlayLocalFileBase.h): the
//       maker's record-file player's StopPlay and its first-frame seek; then
//       CPlayORVLocalFile::m_mtxSnapThread (the snapshot-series thread
//       object, localfile/PlayORVLocalFile.h); and, alone, its m_mtxSnapFrame
//       (the armed frame snapshot, held on the display thread over the
//       frame's picture conversion and its state push).
//     - CPlayORVStreamBase::m_mutex (dpplayers/PlayORVStreamBase.h): the
//       own-device recorded-stream player's Stop while it clears its state
//       (then the region lock, 8, and the fence's, 12).
//     - The plugins (plugins/PlayOrvPlugin.h, PlayBrisalPlugin.h), each pair
//       outer first (an outer one may be held over a player-library call):
//       CPlayOrvPlugin m_mutexRefresh (configuration-refresh thread) then
//       m_mutexConfigValue (the configuration text); m_mutexSnapThread
//       (series thread) or m_mutexYuv (every YUV relay registration), then
//       m_mutexSnap (the latest snapshot request);
//       CPlayBrisalPlugin m_mutexSnapTime (series thread) then
//       m_mutexSnapParam (request and series generation); m_mutexDisplay (the
//       library's display registration) then m_mutexRemove (the removal
//       worker's wake-up).
//     - The in-process stream player (inprocess/PlayNoProcessStream.h):
//       m_mutexThreads (first-frame worker, auto-refresh thread and its flag)
//       or m_mtxGraph (overlay store and id counter), alone; neither is held
//       over a plugin call that can wait for a callback.
//  4. A decode-process manager's mutex (dpclient/DecodeProcessBaseMgr.h
//     m_mutex, re-entrant): every forwarded operation for its whole exchange,
//     and StartUp/ShutDown while they replace sender and receiver.
//  5. Either the manager's m_statusMutex (a whole status wait, and ShutDown
//     while it deletes sender and receiver) or the sender's m_mutexExchange
//     (dpclient/SendMessageToDP.h: one request from its write to the reading
//     of its reply slots); never both.
//  6. Short locks, each group alone: the sender's m_mutexReply (reply state
//     and slots, with m_condReply) or its m_mutexResourceLogInfo (trace
//     records); a process record's m_launcherLock then m_procLock
//     (dpclient/DecodeProcessRecord.h).
//  7. A play-object table's reader/writer lock (dpclient/PlayObjectTable.h
//     m_lock): a failure notice or a request handler uses the player it found
//     inside it, and so takes the locks from 8 on.
//  8. A player's region lock, then its graph lock: CPlayStreamBase
//     m_regionMutex (core/PlayStreamBase.h); CPlayLocalFileBase m_regionLock
//     then m_graphLock (core/PlayLocalFileBase.h); a stream player's
//     m_streamPipeMutex (dpplayers/DecodeProcessStream.h), held only to copy
//     or replace the outgoing-pipe pointer, nothing taken inside it.
//  9. The callback manager's locks (core/CallBackManager.h): a delivery
//     thread's wake lock (m_firstWakeLock, m_secondWakeLock), then a pending
//     set's lock (m_streamLock, m_fileLock, m_switchLock), then m_busyLock;
//     m_lifeLock alone (never held while a thread is joined), or before
//     m_nowLock, the set of PushCallBackMessageNow (the short delivery
//     thread's end test).
// 10. A stream player's receive turn (dpplayers/StreamDataReceiver.h
//     turnMutex, with turnCond): held only to take or give back the turn, not
//     while a delivery runs; inside it only the fence's lock (12).
// 11. The pipes' locks (platform/base/PipeLine.h), taken only inside a pipe
//     call (write, read, connect, close): m_connectMutex, then m_writeMutex,
//     then m_mutex (with m_cv).
// 12. The leaf locks, each held for its own short step with no lock of the
//     library taken inside it but a trace lock (13) and the log writer's:
//     - core: a player's data-callback fence (core/CallBackFence.h m_mutex);
//     - localfile (localfile/PlayORVLocalFile.h, .cpp): the port map
//       g_mtxPortMap (with g_cvDisplayDone: the map and each player's count of
//       display callbacks in flight), m_mtxSnapByCB (the by-callback
//       snapshot; a semaphore is posted inside it), m_mtxSnapWait (the
//       series' interval wait), DrawFunUserData::m_mutex (a draw callback's
//       user record);
//     - plugins: a callback pair's m_mutex (plugins/PluginCallbackPair.h);
//       a loader's m_mutex (plugins/DllLoaderCore.h: module, counts, due
//       unload; its log and table steps run inside it);
//     - platform/base: a message loop's queue lock (MessageLoopBase.h
//       m_mutex), a loop thread's start lock (MessageLoopWorkThread.h
//       m_threadMutex), a task revoker's lock (TaskRevoker.h m_mutex), the
//       dump folder's g_mutexDumpFolder and a config's m_mutexDump
//       (VpConfig.h, .cpp; one after the other, never nested);
//     - platform/win: the handle table (KernelObject.cpp), a process
//       object's m_mutex (ProcessObject.h), the child reaper's m_mutex
//       (ChildReaper.h);
//     - platform/gdi: the object and context registry (WinGdi.cpp) and the
//       text-layout lock (TextLayout.cpp TextLock);
//     - platform/orx: a semaphore's and an event's own mutex (Orx.cpp);
//       ORX_Mutex itself is the re-entrant primitive the locks above use.
// 13. The trace locks, each guarding one log prefix that lines of other
//     threads read; any lock above may be held when one is taken, and none
//     is taken inside one but the log writer's: CPlayStreamImpl::m_prefixLock,
//     CDecodeProcessStream::m_traceMutex, CPlayORVLocalFile::m_mtxTrace,
//     CPlayNoProcessStream::m_mutexTrace, dp::CZelKavloWrapper::m_mutexTrace,
//     CPlayOrvPlugin::m_mutexTrace, CPlayBrisalPlugin::m_mutexTrace.
// 14. The log writer's lock (platform/olog/OLog.cpp), last of all: any line
//     may be written under any lock.
//
// The request receiver (dpclient/ReceiveMessageFromDP.h) has no lock of its
// own: its handlers run one at a time on its loop thread, and the one that
// stops an other-vendor file's snapshots takes the manager mutex (4) while it
// holds nothing else.
#pragma once
