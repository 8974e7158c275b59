#include "makestep.h"

#include "platform/drives.h"

namespace editor {

PageChangeStart StartPageChange(int newPage, bool showListEmpty, bool sourceListHasPictures)
{
    PageChangeStart s;
    if (newPage == PicturesPage) return s;
    s.clearStatus = true;
    if (showListEmpty) {
        s.emptyShowText = sourceListHasPictures ? 10010 : 10031;
        return s;
    }
    s.prepareMake = newPage == MakePage;
    return s;
}

MusicPageActions FinishPageChange(int currentPage, bool& musicTabVisited)
{
    MusicPageActions a;
    if (currentPage == MusicPage) {
        musicTabVisited = true;
        a.loadAudioList = true;
    }
    if (currentPage != MusicPage && musicTabVisited) {
        a.renumberAudioFiles = true;
        musicTabVisited = false;
    }
    return a;
}

Instructions InstructionsFor(const util::TextTable& texts, MakeTarget target, const QString& folder)
{
    Instructions i;
    switch (target) {
    case MakeTarget::PC:
        i.heading = texts.text(4602);
        i.text = texts.text(4611);
        i.playerIcon = true;
        break;
    case MakeTarget::CdRom:
        i.heading = texts.text(4603);
        i.text = texts.text(4620) + u' ' + platform::folderAsHostKnowsIt(folder) + u' ' + texts.text(4621);
        break;
    case MakeTarget::HtmlPage:
        i.heading = texts.text(4604);
        i.text = texts.text(4613);
        if (!folder.isEmpty()) i.text += u'\n' + platform::folderAsHostKnowsIt(folder);
        break;
    case MakeTarget::Screensaver:
        i.heading = texts.text(4601);
        i.text = texts.text(4610);
        break;
    case MakeTarget::None:
    case MakeTarget::DvdPlayer: break;
    }
    return i;
}

} // namespace editor
