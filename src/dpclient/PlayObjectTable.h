// PlayObjectTable.h — the play-object tables of one decode-process manager.
//
// Maps a decode resource (idResource) to the player that holds it: the stream
// table for the stream players, the record-file table for the other-vendor
// record-file players. The tables do not own the players. A player enters with
// its resource and leaves when its resource is freed, and in any case before
// it is destroyed (ErasePlayBaseObject / ErasePlayFileObject), so that a
// lookup never reaches a freed player.
//
// There is one table per decode process: Of(0) for the own-device process,
// Of(1) for the other-vendor one. The decode-process managers fill them; the
// request sender's failure notice and the request receiver's handlers look up
// play objects in them. The own-device process plays no record files, so its
// record-file table stays empty.
//
// Threads: any. Each table has its own reader/writer lock: writes take it
// exclusively, lookups shared. WithPlayBase / WithPlayFile run the caller's
// function while the shared lock is held, so a player that erases itself
// before it is destroyed cannot be destroyed while the function uses it; the
// function must not take a manager mutex or write to the table (lock order:
// core/LockOrder.h).
// Lives as long as the process.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include <boost/thread/locks.hpp>
#include <boost/thread/shared_mutex.hpp>

namespace VIDRA {

class CPlayStreamBase;
class CPlayLocalFileBase;

// One id -> player map under its reader/writer lock.
template <typename T>
class CResourceObjectMap {
public:
    // Enters the object under the id, replacing an entry the id already has.
    void Insert(std::uint32_t idResource, T* pObject) {
        boost::unique_lock<boost::shared_mutex> lock(m_lock);
        m_map[idResource] = pObject;
    }
    void Erase(std::uint32_t idResource) {
        boost::unique_lock<boost::shared_mutex> lock(m_lock);
        m_map.erase(idResource);
    }
    // Removes every entry that names the object (it is being destroyed).
    void EraseObject(const T* pObject) {
        boost::unique_lock<boost::shared_mutex> lock(m_lock);
        for (auto it = m_map.begin(); it != m_map.end();) {
            if (it->second == pObject)
                it = m_map.erase(it);
            else
                ++it;
        }
    }
    T* Find(std::uint32_t idResource) const {
        boost::shared_lock<boost::shared_mutex> lock(m_lock);
        auto it = m_map.find(idResource);
        return it == m_map.end() ? nullptr : it->second;
    }
    // Calls fn(object) under the shared lock when the id has an object.
    template <typename Fn>
    bool With(std::uint32_t idResource, Fn&& fn) const {
        boost::shared_lock<boost::shared_mutex> lock(m_lock);
        auto it = m_map.find(idResource);
        if (it == m_map.end()) return false;
        fn(it->second);
        return true;
    }

private:
    mutable boost::shared_mutex m_lock;
    std::map<std::uint32_t, T*> m_map;
};

class CPlayObjectTable {
public:
    // 0: the own-device decode process's table; any other value: the
    // other-vendor one.
    static CPlayObjectTable& Of(int iDecodeProcessKind);

    CPlayObjectTable() = default;
    CPlayObjectTable(const CPlayObjectTable&) = delete;
    CPlayObjectTable& operator=(const CPlayObjectTable&) = delete;

    void InsertPlayBase(std::uint32_t idResource, CPlayStreamBase* p) { m_mapPlayBase.Insert(idResource, p); }
    void ErasePlayBase(std::uint32_t idResource) { m_mapPlayBase.Erase(idResource); }
    void ErasePlayBaseObject(const CPlayStreamBase* p) { m_mapPlayBase.EraseObject(p); }
    // The player of the id, or null. The pointer is valid only as long as the
    // player holds its entry; prefer WithPlayBase.
    CPlayStreamBase* GetPlayBaseByResource(std::uint32_t idResource) const { return m_mapPlayBase.Find(idResource); }
    template <typename Fn>
    bool WithPlayBase(std::uint32_t idResource, Fn&& fn) const {
        return m_mapPlayBase.With(idResource, std::forward<Fn>(fn));
    }

    void InsertPlayFile(std::uint32_t idResource, CPlayLocalFileBase* p) { m_mapPlayFile.Insert(idResource, p); }
    void ErasePlayFile(std::uint32_t idResource) { m_mapPlayFile.Erase(idResource); }
    void ErasePlayFileObject(const CPlayLocalFileBase* p) { m_mapPlayFile.EraseObject(p); }
    CPlayLocalFileBase* GetPlayFileByResource(std::uint32_t idResource) const {
        return m_mapPlayFile.Find(idResource);
    }
    template <typename Fn>
    bool WithPlayFile(std::uint32_t idResource, Fn&& fn) const {
        return m_mapPlayFile.With(idResource, std::forward<Fn>(fn));
    }

private:
    CResourceObjectMap<CPlayStreamBase> m_mapPlayBase;
    CResourceObjectMap<CPlayLocalFileBase> m_mapPlayFile;
};

}  // namespace VIDRA
