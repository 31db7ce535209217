// The play-object tables: replacement, removal of a destroyed player, and
// that a player cannot leave its table while a lookup uses it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "core/CallBackRecorder.h"
#include "core/FakePlayers.h"
#include "dpclient/PlayObjectTable.h"

using namespace std::chrono_literals;

TEST(PlayObjectTable, EntriesAndLookups) {
    VIDRA::CPlayObjectTable table;
    vidratest::CRecorder recorder;
    vidratest::CFakePlayStream a(&recorder), b(&recorder);
    vidratest::CFakePlayLocalFile f(&recorder);
    table.InsertPlayBase(1, &a);
    table.InsertPlayBase(1, &b);  // a later grant of the same id replaces the entry
    table.InsertPlayBase(2, &b);
    table.InsertPlayFile(1, &f);
    EXPECT_EQ(table.GetPlayBaseByResource(1), &b);
    EXPECT_EQ(table.GetPlayFileByResource(1), &f);
    EXPECT_EQ(table.GetPlayBaseByResource(3), nullptr);
    table.ErasePlayBaseObject(&b);  // b is destroyed: every id it held goes
    EXPECT_EQ(table.GetPlayBaseByResource(1), nullptr);
    EXPECT_EQ(table.GetPlayBaseByResource(2), nullptr);
    EXPECT_EQ(table.GetPlayFileByResource(1), &f);
    table.ErasePlayFile(1);
    EXPECT_FALSE(table.WithPlayFile(1, [](VIDRA::CPlayLocalFileBase*) {}));
    // The two decode processes have tables of their own.
    EXPECT_NE(&VIDRA::CPlayObjectTable::Of(0), &VIDRA::CPlayObjectTable::Of(1));
}

TEST(PlayObjectTable, PlayerCannotLeaveWhileALookupUsesIt) {
    VIDRA::CPlayObjectTable table;
    vidratest::CRecorder recorder;
    vidratest::CFakePlayStream player(&recorder);
    table.InsertPlayBase(7, &player);
    vidratest::CGate inside;
    std::atomic<bool> bErased{false};
    auto lookup = std::async(std::launch::async, [&] {
        return table.WithPlayBase(7, [&](VIDRA::CPlayStreamBase*) { inside.Wait(); });
    });
    ASSERT_TRUE(inside.WaitEntered());
    auto erase = std::async(std::launch::async, [&] {
        table.ErasePlayBaseObject(&player);
        bErased = true;
    });
    EXPECT_EQ(erase.wait_for(100ms), std::future_status::timeout);
    EXPECT_FALSE(bErased);
    inside.Open();
    EXPECT_TRUE(lookup.get());
    erase.get();
    EXPECT_TRUE(bErased);
}
