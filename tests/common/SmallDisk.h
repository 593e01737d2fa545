#pragma once
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include <sqlite3.h>

namespace testing_support {

/// A disk of `capacity` bytes under one folder, for SQLite: while it lives, every database file
/// SQLite opens in that folder goes through a VFS that counts the bytes of all files there and
/// refuses to grow any of them past the capacity, as a full disk does (a write or a resize fails
/// with SQLITE_FULL, the journal's shared-memory index with SQLITE_IOERR_SHMSIZE and errno ENOSPC).
/// It is the default VFS meanwhile, so code under test needs no change. Like a RAM disk it makes
/// syncs free: these tests are about room, not durability. Files elsewhere are left alone. One
/// at a time.
class SmallDisk {
public:
    SmallDisk(std::string folder, int64_t capacity) : folder_(std::move(folder)), capacity_(capacity) {
        Instance() = this;
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "small-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &Open;
        vfs_.xGetLastError = &GetLastError;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SmallDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        Instance() = nullptr;
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    void SetCapacity(int64_t bytes) { capacity_ = bytes; }
    /// Bytes that the files in the folder take now.
    int64_t Used() const {
        int64_t used = 0;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(folder_, ec))
            if (e.is_regular_file(ec)) used += static_cast<int64_t>(e.file_size(ec));
        return used;
    }
    /// Writes refused so far.
    int refusals() const { return refusals_; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // the real VFS's file, allocated right after this struct
        std::string* shmPath;
        bool counted;  // in the folder
    };

    static SmallDisk*& Instance() {
        static SmallDisk* disk = nullptr;
        return disk;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // True (and the refusal noted) when growing the files by `growth` bytes would not fit.
    bool Full(int64_t growth) {
        if (growth <= 0 || Used() + growth <= capacity_) return false;
        ++refusals_;
        refused_ = true;
        return true;
    }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        SmallDisk& disk = *Instance();
        File* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
        f->shmPath = name ? new std::string(std::string(name) + "-shm") : nullptr;
        f->counted = name && std::string(name).rfind(disk.folder_ + "/", 0) == 0;
        f->base.pMethods = nullptr;
        int rc = disk.real_->xOpen(disk.real_, name, f->real, flags, outFlags);
        if (f->real->pMethods) {
            disk.methods_ = *f->real->pMethods;
            disk.methods_.xClose = &Close;
            disk.methods_.xRead = [](sqlite3_file* p, void* b, int n, sqlite3_int64 o) {
                return Real(p)->pMethods->xRead(Real(p), b, n, o);
            };
            disk.methods_.xWrite = &Write;
            disk.methods_.xTruncate = &Truncate;
            disk.methods_.xSync = [](sqlite3_file* p, int) {
                return reinterpret_cast<File*>(p)->counted ? SQLITE_OK : Real(p)->pMethods->xSync(Real(p), 0);
            };
            disk.methods_.xFileSize = [](sqlite3_file* p, sqlite3_int64* s) {
                return Real(p)->pMethods->xFileSize(Real(p), s);
            };
            disk.methods_.xLock = [](sqlite3_file* p, int l) { return Real(p)->pMethods->xLock(Real(p), l); };
            disk.methods_.xUnlock = [](sqlite3_file* p, int l) {
                return Real(p)->pMethods->xUnlock(Real(p), l);
            };
            disk.methods_.xCheckReservedLock = [](sqlite3_file* p, int* r) {
                return Real(p)->pMethods->xCheckReservedLock(Real(p), r);
            };
            disk.methods_.xFileControl = [](sqlite3_file* p, int op, void* a) {
                return Real(p)->pMethods->xFileControl(Real(p), op, a);
            };
            disk.methods_.xSectorSize = [](sqlite3_file* p) {
                return Real(p)->pMethods->xSectorSize(Real(p));
            };
            disk.methods_.xDeviceCharacteristics = [](sqlite3_file* p) {
                return Real(p)->pMethods->xDeviceCharacteristics(Real(p));
            };
            disk.methods_.xShmMap = &ShmMap;
            disk.methods_.xShmLock = [](sqlite3_file* p, int o, int n, int fl) {
                return Real(p)->pMethods->xShmLock(Real(p), o, n, fl);
            };
            disk.methods_.xShmBarrier = [](sqlite3_file* p) { Real(p)->pMethods->xShmBarrier(Real(p)); };
            disk.methods_.xShmUnmap = [](sqlite3_file* p, int d) {
                return Real(p)->pMethods->xShmUnmap(Real(p), d);
            };
            disk.methods_.xFetch = [](sqlite3_file* p, sqlite3_int64 o, int n, void** pp) {
                return Real(p)->pMethods->xFetch(Real(p), o, n, pp);
            };
            disk.methods_.xUnfetch = [](sqlite3_file* p, sqlite3_int64 o, void* pg) {
                return Real(p)->pMethods->xUnfetch(Real(p), o, pg);
            };
            f->base.pMethods = &disk.methods_;
        } else {
            delete f->shmPath;
            f->shmPath = nullptr;
        }
        (void)vfs;
        return rc;
    }

    static int Close(sqlite3_file* p) {
        File* f = reinterpret_cast<File*>(p);
        int rc = f->real->pMethods->xClose(f->real);
        delete f->shmPath;
        f->shmPath = nullptr;
        return rc;
    }

    static int Write(sqlite3_file* p, const void* buf, int amount, sqlite3_int64 offset) {
        sqlite3_int64 size = 0;
        Real(p)->pMethods->xFileSize(Real(p), &size);
        if (reinterpret_cast<File*>(p)->counted && Instance()->Full(offset + amount - size))
            return SQLITE_FULL;
        return Real(p)->pMethods->xWrite(Real(p), buf, amount, offset);
    }

    static int Truncate(sqlite3_file* p, sqlite3_int64 to) {
        sqlite3_int64 size = 0;
        Real(p)->pMethods->xFileSize(Real(p), &size);
        if (reinterpret_cast<File*>(p)->counted && Instance()->Full(to - size)) return SQLITE_FULL;
        return Real(p)->pMethods->xTruncate(Real(p), to);
    }

    static int ShmMap(sqlite3_file* p, int region, int regionSize, int extend, void volatile** out) {
        File* f = reinterpret_cast<File*>(p);
        if (extend && f->counted && f->shmPath) {
            std::error_code ec;
            auto size = static_cast<int64_t>(std::filesystem::file_size(*f->shmPath, ec));
            if (ec) size = 0;
            if (Instance()->Full(static_cast<int64_t>(region + 1) * regionSize - size)) {
                *out = nullptr;
                return SQLITE_IOERR_SHMSIZE;
            }
        }
        return f->real->pMethods->xShmMap(f->real, region, regionSize, extend, out);
    }

    static int GetLastError(sqlite3_vfs*, int size, char* text) {
        SmallDisk& disk = *Instance();
        if (disk.refused_) {
            disk.refused_ = false;
            if (size > 0 && text)
                std::strncpy(text, "No space left on device", static_cast<size_t>(size - 1));
            return ENOSPC;
        }
        return disk.real_->xGetLastError(disk.real_, size, text);
    }

    std::string folder_;
    int64_t capacity_;
    int refusals_ = 0;
    bool refused_ = false;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
};

}  // namespace testing_support
