#pragma once

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QDialog;
class QGridLayout;
class QLabel;
class QPushButton;
class SesionGuion;
class VistaExifFoto;

// The photos and videos of one location: a grid of cards, each with its image, description, date
// taken, the sun diagram of that day and the camera's metadata; and the upload of new ones from
// disk, photos recompressed and videos sent as MP4 with a poster frame. The tab never edits its
// record: every change goes to the service through the session's location request, and the
// record the service returns goes back to the sheet through `cambiada`.
class FotosLocacion : public QWidget
{
    Q_OBJECT

public:
    FotosLocacion(const QJsonObject &ficha, SesionGuion *sesion, QWidget *parent = nullptr);
    ~FotosLocacion() override;

    // A newer record from the sheet: the cards are built again from it.
    void setFicha(const QJsonObject &ficha);

    // Asks for photos and videos and uploads those chosen, one at a time in the panel's order;
    // the record is fetched once after the last one.
    void agregar();
    // Files of the running upload batch not yet processed.
    int subiendo() const { return m_subiendo; }

    // The day and clock hour the sun diagram of an item opens on.
    struct Diagrama
    {
        QString fecha;
        std::optional<double> hora;

        bool operator==(const Diagrama &) const = default;
    };
    // From an item's date taken ("yyyy-MM-ddTHH:mm"): its day, and its hour when the text after
    // its 11th character gives exactly two numbers; without a date, `hoy` with no hour.
    static Diagrama diagramaDe(const std::optional<QString> &tomadaEn, const QDate &hoy);

    // A moment as the photo date text, in the machine's time zone.
    static QString fechaDeReloj(const QDateTime &momento);

    // "2 fotos · 1 video", "3 videos", "Sin fotos todavía.".
    static QString textoCuenta(int fotos, int videos);

Q_SIGNALS:
    // The location record the service returned after a change.
    void cambiada(const QJsonObject &ficha);
    // A text for the window's notice.
    void avisar(const std::optional<QString> &aviso);

private:
    friend class tst_FotosLocacion;

    QList<QJsonObject> fotos() const;
    void mostrar();
    void mostrarBoton();
    std::optional<QJsonObject> fotoEn(int indice) const;
    QWidget *tarjeta(int indice, const QJsonObject &foto, bool conInsignia);
    void actualizar(QWidget *tarjeta, const QJsonObject &foto);
    void abrirExif(const QJsonObject &foto);
    void abrirDiagrama(const QJsonObject &foto);

    // The path of the item at `indice` of the record shown, followed by `resto`; none, with the
    // notice, when the location or the item has no integer id.
    std::optional<QString> subruta(int indice, const QString &resto = {});
    void cambiar(const QString &metodo, const QString &ruta,
                 std::optional<QJsonObject> cuerpo = std::nullopt);
    QCoro::Task<> enviarCambio(QString metodo, QString ruta, std::optional<QJsonObject> cuerpo);
    QCoro::Task<> quitar(QString ruta);
    QCoro::Task<> subirTodas(QStringList rutas);
    QCoro::Task<> subir(QString ruta);

    QJsonObject m_ficha;
    QPointer<SesionGuion> m_sesion;
    int m_subiendo = 0;

    // Id and video flag of each card shown, in order.
    QList<std::pair<std::optional<qint64>, bool>> m_mostradas;

    QLabel *m_cuenta = nullptr;
    QPushButton *m_agregar = nullptr;
    QWidget *m_rejilla = nullptr;
    QGridLayout *m_celdas = nullptr;
    // The open sheets, and the day and hour the sun diagram was opened on.
    QPointer<VistaExifFoto> m_exif;
    QPointer<QDialog> m_hojaDiagrama;
    std::optional<Diagrama> m_diagrama;
};
