#include "videoinstructions.h"

#include "platform/drives.h"

namespace video {

show::Instructions VideoInstructions(const util::TextTable& texts, VideoOutcome outcome, const QString& videoFolder)
{
    show::Instructions i;
    switch (outcome) {
    case VideoOutcome::NoSpace:
        i.heading = texts.text(4609);
        i.text = texts.text(4618);
        break;
    case VideoOutcome::Aborted:
        i.heading = texts.text(4605);
        i.text = texts.text(4614);
        break;
    case VideoOutcome::Failed:
        i.heading = texts.text(4606);
        i.text = texts.text(4615);
        break;
    case VideoOutcome::MadeVCD:
        i.heading = texts.text(4607);
        i.text = texts.text(4622) + u' ' + platform::folderAsHostKnowsIt(videoFolder) + u' ' + texts.text(4623);
        i.burningGuide = true;
        break;
    case VideoOutcome::MadeSVCD:
        i.heading = texts.text(4608);
        i.text = texts.text(4624) + u' ' + platform::folderAsHostKnowsIt(videoFolder) + u' ' + texts.text(4625);
        i.burningGuide = true;
        break;
    }
    i.playerIcon = false;
    return i;
}

} // namespace video
