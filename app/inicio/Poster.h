#pragma once

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <optional>

class QPainter;

// A poster thumbnail: a dark gradient, the image when one has loaded (else the film symbol), and,
// in the full form, the project line and the title over a shade at the bottom. The image comes
// from the first source given: a photo of the local store, a private file of the service, or the
// address of a project's poster. Until it loads, and when it cannot load, the placeholder stays.
class Poster : public QObject
{
    Q_OBJECT

public:
    struct Fuente
    {
        std::optional<QUrl> url;
        std::optional<QString> ruta;
        std::optional<QString> local;

        bool operator==(const Fuente &) const = default;
        bool vacia() const { return !url && !ruta && !local; }
    };

    explicit Poster(QObject *parent = nullptr);

    const QImage &imagen() const { return m_imagen; }
    const Fuente &fuente() const { return m_fuente; }

    // Loads from a new source, dropping the image of the previous one at once; the same source
    // again does nothing. A load still on its way for an earlier source is ignored when it ends.
    void cargar(const Fuente &fuente);

    static void pintar(QPainter &pintor, const QRectF &marco, const QImage &imagen,
                       const QString &titulo, const QString &proyecto, bool miniatura, bool encima);

Q_SIGNALS:
    // The image changed: whoever shows the poster paints it again.
    void cambiada();

private:
    friend class tst_PortadaGuion;

    QCoro::Task<> traer(Fuente fuente, quint64 generacion);
    void poner(const QImage &imagen, quint64 generacion);

    Fuente m_fuente;
    QImage m_imagen;
    quint64 m_generacion = 0;
    bool m_conFuente = false;
};
