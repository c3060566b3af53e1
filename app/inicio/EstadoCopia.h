#pragma once

#include "almacen/Sincronizacion.h"
#include "servicio/RegistrosServicio.h"

#include <QColor>
#include <QMap>
#include <QWidget>

#include <optional>

// The storage badge of a script's card or row: where the script lives and how its offline copy
// stands (unsent changes, kept offline, access lost, only on this computer, in the cloud). The
// text is never drawn: it is the badge's tooltip and accessible name. The grid card paints the
// badge itself through `pintar`; the list row places this widget.
class EstadoCopia : public QWidget
{
    Q_OBJECT

public:
    // What the badge shows: its text, the symbol it draws and that symbol's colour.
    struct Insignia
    {
        QString texto;
        QString simbolo;
        QColor color;
        // Drawn white on the grid's dark disc; the list draws such a glyph in the secondary text
        // colour instead.
        bool blanca = false;

        bool operator==(const Insignia &) const = default;
    };

    // The side of the grid variant's disc, and of the list variant's column.
    static constexpr int ladoCuadricula = 22;
    static constexpr int anchoLista = 18;

    // The first state that holds decides; nothing for a cloud script without a copy unless
    // `conUbicacion`.
    static std::optional<Insignia>
    insignia(const GuionResumen &guion, const QMap<QString, Sincronizacion::EstadoCopia> &copias,
             bool conUbicacion);

    // Paints the badge in `marco`: the grid variant as a bold glyph on a half-black disc, the
    // list variant as the glyph alone.
    static void pintar(QPainter &pintor, const QRect &marco, const Insignia &insignia, bool enLista,
                       const QPalette &paleta);

    // Follows the shared sync engine's copies as they change.
    EstadoCopia(const GuionResumen &guion, bool conUbicacion, bool enLista,
                QWidget *parent = nullptr);

    const std::optional<Insignia> &actual() const { return m_insignia; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void actualizar();

    GuionResumen m_guion;
    bool m_conUbicacion;
    bool m_enLista;
    std::optional<Insignia> m_insignia;
};
