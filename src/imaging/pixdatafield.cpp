// TPixImage: the picture kept in a blob column of a database record.
#include "imaging/pixhosts.h"

#include "imaging/pixblob.h"
#include "imaging/statusstack.h"

namespace imaging {

using namespace sdk;

platform::TDataSource* TPixImage::DataSource() const { return fDataLink->DataSource(); }

void TPixImage::SetDataSource(platform::TDataSource* Value)
{
    if (Value) {
        fOpt.DataSaveBits = 24;
        fOpt.DataSaveFormat = fmtCompressed;
        fOpt.DataSaveQuality = -5;
    }
    fDataLink->SetDataSource(Value);
    fState.LastResult = 1;
}

QString TPixImage::DataField() const { return fDataLink->FieldName(); }

void TPixImage::SetDataField(const QString& Value)
{
    platform::TDataSource* source = fDataLink->DataSource();
    if (!Value.isEmpty() && source && source->Active()) {
        const int type = source->FieldType(Value);
        if (type != QMetaType::UnknownType && type != QMetaType::QByteArray)
            throw EInvalidFieldType(QStringLiteral("TPixImage.DataField can only be connected to columns of type Blob"));
    }
    fDataLink->SetFieldName(Value);
    fState.LastResult = 1;
}

bool TPixImage::ReadOnly() const { return fDataLink->ReadOnly(); }

void TPixImage::SetReadOnly(bool Value)
{
    fDataLink->SetReadOnly(Value);
    fState.LastResult = 1;
}

// Tells the linked blob field that the picture changed.
void TPixImage::markDataModified()
{
    if (!fDataLink || !fDataLink->FieldIsBlob()) return;
    fDataLink->Modified();
    fState.DataFieldModified = true;
}

int TPixImage::LoadFromDataField()
{
    if (!fDataLink || !fDataLink->FieldIsBlob()) {
        fState.LastResult = 1;
        return 1;
    }
    Clear();
    fState.FrameDirty = true;
    fState.Loading = true;
    fState.View.ResetPages();
    int result = PX_SUCCESS;
    {
        StatusScope scope(this, fState, false);
        PixLoadPipeline::InfoScope infoScope(fParts->Loads);
        const PixBlobSource source(fDataLink->Value());
        if (!source.IsNull()) {
            PxFileInfo info;
            result = PX_CreateBitmapList(&fState.List);
            if (result == PX_SUCCESS)
                result = source.Read(fOpt.DataLoadBits, fState.List, fParts->Loads.PageCallback(1, false), &info);
            result = fParts->Loads.ShowLoadedPages(result);
            if (fState.HasImage) {
                fState.FileInfo = info;
                fState.FileAnimated = false;
                fState.LoopForever = false;
            }
        }
    }
    if (result != PX_SUCCESS || !fState.HasImage) dropList();
    fState.Loading = false;
    fState.DataFieldModified = false;
    fDataLink->ClearModified();
    ImageChanged();
    fState.LastResult = result;
    rethrowHandlerError();
    return CheckMethodResult(QStringLiteral("DataField"), result);
}

// Stores the picture into the linked field (when the record is posted).
void TPixImage::updateDataField()
{
    if (!fDataLink->FieldIsBlob()) return;
    if (!fState.HasImage) {
        fDataLink->SetValue(QVariant(QMetaType(QMetaType::QByteArray)));
        return;
    }
    // Progress events would let a handler stop the store half way.
    const bool progress = fOpt.EnableProgressEvent;
    SetEnableProgressEvent(false);
    QByteArray picture;
    const int result = PX_SaveMemory(&picture, &fState.Bitmap, fOpt.DataSaveFormat, fOpt.DataSaveBits, fOpt.DataSaveQuality);
    SetEnableProgressEvent(progress);
    fState.LastResult = result;
    if (result != PX_SUCCESS) return;
    fState.DataFieldModified = false;
    if (!fDataLink->SetValue(PackPictureBlob(picture))) RaiseMethodError(QStringLiteral("Database"), -1);
}

} // namespace imaging
