#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The offline copy of one cloud script: the collaboration core's state of its document, the
// updates the service has not accepted yet and the last script record the service sent. One
// compact JSON file per script, so the script opens, and its edits wait, while the service is out
// of reach. Every operation is silent on failure: a copy that cannot be read is no copy.
struct CopiaLocal
{
    // The script's real code. Older files lack it; their file name then stands in, which loses
    // any "/" of the code.
    std::optional<QString> codigo;
    std::optional<QString> generacion;
    // Id of the last service update the state has absorbed.
    std::optional<qint64> base;
    // The core's encoded state (base64 text), unsent edits included.
    QString estado;
    // Core updates the service has not accepted yet, oldest first.
    QStringList pendientes;
    // The raw bytes of the last script record from the service; without it the script cannot
    // be opened offline.
    std::optional<QByteArray> guion;
    // The service withdrew access while updates were pending. Written only when true.
    bool sinAcceso = false;

    bool operator==(const CopiaLocal &) const = default;

    // The folder of the offline copies under the application data; not created here.
    static QString carpeta();
    // The code with every "/" replaced by "_", then ".json", except that "_" and "%" in the code
    // are written "%5F" and "%25", so that "a/b" (a_b.json) and "a_b" (a%5Fb.json) never share a
    // file. A copy still kept under the older name (every "/" as "_", nothing else) is read there
    // and moved to its own name when that name is needed or the copy is written again.
    static QString nombreArchivo(const QString &codigo);

    // Compact JSON holding only the present optional keys.
    QByteArray codificar() const;
    // Nothing when the bytes are not a copy: not a JSON object, "estado" or "pendientes" missing,
    // or any present key of the wrong type. Unknown keys are ignored; null counts as absent.
    static std::optional<CopiaLocal> decodificar(const QByteArray &datos);

    // Writes this record as the copy of `codigo` in `carpeta`, creating the folder, replacing the
    // file atomically and readable by the owner only, and syncing the folder after the rename. A
    // file there that does not decode is moved aside as "<name>.corrupta" first and never
    // overwritten, nor is another code's copy. The failure's description when nothing was
    // written (a full disk, say): the previous file is then intact, and the caller decides
    // whether to tell the user.
    std::optional<QString> guardar(const QString &codigo, const QString &carpeta) const;
    // The copy of `codigo`, or nothing when it is missing, unreadable, undecodable or another
    // code's copy that happens to share the file name.
    static std::optional<CopiaLocal> leer(const QString &codigo, const QString &carpeta);
    // The codes of the copies in `carpeta`, in directory order; empty for a missing folder.
    static QStringList codigos(const QString &carpeta);
    // Removes the copy of `codigo`; a missing file is fine. A file there that does not decode is
    // moved aside as `guardar` does, never deleted.
    static void eliminar(const QString &codigo, const QString &carpeta);
};
