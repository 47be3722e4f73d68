#pragma once
// File access checked as an ordinary user's, for tests of read-only files and
// folders that cannot be searched. Root passes every permission check, and
// tests run as root on CI; for the length of a scope this switches the
// calling thread's file-system user and group (Linux setfsuid/setfsgid) to
// "nobody", which drops root's file capabilities, so permission bits count
// again. An ordinary user is held to them already and nothing changes.
//
// Files the test makes before the switch belong to root: give the folder
// rights that let "nobody" in (0777), and use modes without group or other
// write bits for what must be read-only.

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace wp::test {

inline constexpr uid_t kNobody = 65534;

class OrdinaryUser {
public:
    OrdinaryUser() {
        if (geteuid() != 0) return;
        oldGid_ = setfsgid(kNobody);
        oldUid_ = setfsuid(kNobody);
        switched_ = true;
        // setfsuid reports the id in force before the call; asking again tells whether it took.
        if (static_cast<uid_t>(setfsuid(kNobody)) != kNobody)
            ADD_FAILURE() << "cannot act as user " << kNobody << " to test permissions as root";
    }
    ~OrdinaryUser() {
        if (!switched_) return;
        setfsuid(oldUid_);
        setfsgid(oldGid_);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    static bool IsRoot() { return geteuid() == 0; }

private:
    bool switched_ = false;
    uid_t oldUid_ = 0;
    gid_t oldGid_ = 0;
};

}  // namespace wp::test
