/*
 * Decides whether to offer a restore and carries it out. Only a damaged file with a good backup
 * copy gets the question. A yes closes the program's own connection to the bank or score file,
 * restores from the newest good copy using the local time, and reports the result. A failed
 * restore returns Declined, so the caller goes on without the file just as after a no.
 */
#include "ui/Recovery.h"

#include "store/Backup.h"
#include "store/MainMdl.h"
#include "store/Ports.h"
#include "store/SharedState.h"

namespace ui {

namespace bk = store::backup;

Recovery OfferRestore(const std::filesystem::path& file, const std::string& failure, const std::string& without) {
    if (!bk::IsDamaged(file)) return Recovery::NotOffered;
    const auto copy = bk::NewestGoodCopy(file);
    if (!copy) return Recovery::NotOffered;

    const std::string name = file.filename().string();
    const std::string title = store::state().ProgramTitle;
    const std::string date = bk::DateText(copy->when);
    // The backup's date appears twice because practice records made after it are missing from the
    // restored file.
    const std::string ask = failure + "\n\n数据文件 " + name + " 已损坏。备份文件夹中有 " + date +
                            " 的完好备份，要用它恢复吗？\n" + "恢复后，" + date +
                            " 之后的练习记录不在其中；损坏的文件不会删除，改名后留在原文件夹。\n\n" +
                            "选“是”恢复；选“否”不用这个文件，" + without + "。";
    if (store::prompter().Show(ask, title, store::MsgIcon::Warning, store::MsgButtons::YesNo) !=
        store::MsgResult::Yes)
        return Recovery::Declined;

    // Nothing of the program may hold the file while it is put aside.
    if (file == MainMdl::BankFile()) MainMdl::CloseBankDb();
    // Both checks run, so a file that is neither the bank nor the score file is restored with
    // nothing closed.
    if (file == MainMdl::ScoreFile()) MainMdl::CloseScoreDb();
    const auto r = bk::RestoreFrom(file, *copy, store::platform().LocalNow());
    if (!r.ok) {
        store::prompter().Show("没有能恢复 " + name + "：" + r.reason + "\n\n程序将不用这个文件，" + without + "。", title,
                               store::MsgIcon::Warning, store::MsgButtons::Ok);
        return Recovery::Declined;
    }
    std::string done = "已用 " + date + " 的备份恢复了 " + name + "。";
    // An empty damagedKept leaves only the success line, with no renamed file to point to.
    if (!r.damagedKept.empty())
        done += "\n损坏的文件已改名为 " + r.damagedKept.filename().string() + "，留在 " +
                r.damagedKept.parent_path().string() + " 中。";
    store::prompter().Show(done, title, store::MsgIcon::Information, store::MsgButtons::Ok);
    return Recovery::Restored;
}

}  // namespace ui
