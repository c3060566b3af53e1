<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
    <context>
        <name>AbrirGuionServicio</name>
        <message>
            <source>El servicio respondió con un guion que no se puede abrir.</source>
            <translation>The service answered with a script that cannot be opened.</translation>
        </message>
    </context>
    <context>
        <name>Actualizaciones</name>
        <message>
            <source>La lista de versiones del servidor no se pudo leer.</source>
            <translation>The server's list of versions could not be read.</translation>
        </message>
        <message>
            <source>Hay una versión nueva de Tavorline Dravelin: %1.</source>
            <translation>A new version of Tavorline Dravelin is available: %1.</translation>
        </message>
        <message>
            <source>Tienes la versión más reciente de Tavorline Dravelin.</source>
            <translation>You have the latest version of Tavorline Dravelin.</translation>
        </message>
        <message>
            <source>No se pudo buscar actualizaciones: %1</source>
            <translation>Could not check for updates: %1</translation>
        </message>
        <message>
            <source>Actualizaciones</source>
            <translation>Updates</translation>
        </message>
        <message>
            <source>La descarga se abre en tu navegador; la app no instala nada.</source>
            <translation>The download opens in your browser; the app installs nothing itself.</translation>
        </message>
        <message>
            <source>Descargar</source>
            <translation>Download</translation>
        </message>
        <message>
            <source>Ahora no</source>
            <translation>Not now</translation>
        </message>
    </context>
    <context>
        <name>AgendaRodaje</name>
        <message>
            <source>dobles de acción</source>
            <translation>stunts</translation>
        </message>
        <message>
            <source>vehículos</source>
            <translation>vehicles</translation>
        </message>
        <message>
            <source>efectos especiales</source>
            <translation>special effects</translation>
        </message>
        <message>
            <source>animales</source>
            <translation>animals</translation>
        </message>
        <message>
            <source>muchos extras</source>
            <translation>many extras</translation>
        </message>
        <message>
            <source>mucho reparto</source>
            <translation>a large cast</translation>
        </message>
        <message>
            <source>exterior de noche</source>
            <translation>night exterior</translation>
        </message>
    </context>
    <context>
        <name>AjustesGenerales</name>
        <message>
            <source>Ajustes</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>Apariencia</source>
            <translation>Appearance</translation>
        </message>
        <message>
            <source>Idioma</source>
            <translation>Language</translation>
        </message>
        <message>
            <source>Cambia los menús de la app y el idioma de tu cuenta de Tavorline.</source>
            <translation>Changes the app's menus and the language of your Tavorline account.</translation>
        </message>
        <message>
            <source>Reinicia la app para ver los menús en el nuevo idioma.</source>
            <translation>Restart the app to see the menus in the new language.</translation>
        </message>
        <message>
            <source>Reiniciar ahora</source>
            <translation>Restart now</translation>
        </message>
        <message>
            <source>Cerrar sesión</source>
            <translation>Sign out</translation>
        </message>
        <message>
            <source>Iniciar sesión en Tavorline</source>
            <translation>Sign in to Tavorline</translation>
        </message>
    </context>
    <context>
        <name>AjustesGuardado</name>
        <message>
            <source>Guiones nuevos</source>
            <translation>New scripts</translation>
        </message>
        <message>
            <source>En Tavorline</source>
            <translation>On Tavorline</translation>
        </message>
        <message>
            <source>En este Mac</source>
            <translation>On this computer</translation>
        </message>
        <message>
            <source>Cambiar…</source>
            <translation>Change…</translation>
        </message>
        <message>
            <source>Guardar mis guiones de Tavorline en este Mac</source>
            <translation>Keep my Tavorline scripts on this computer</translation>
        </message>
        <message>
            <source>Para abrirlos y escribir sin conexión; lo escrito se envía al volver la red. También puedes elegirlos uno por uno con «Disponible sin conexión».</source>
            <translation>To open them and write offline; what you write is sent when the network returns. You can also choose them one by one with “Available offline”.</translation>
        </message>
        <message>
            <source>Se guardan como archivos .guion en una carpeta de tu Mac, sin cuenta ni conexión. Sin colaboración, Nexvia, revisiones ni los PDF del servidor.</source>
            <translation>They are saved as .guion files in a folder on your computer, with no account or connection. No collaboration, Nexvia, revisions or the server's PDFs.</translation>
        </message>
        <message>
            <source>Se guardan en tu cuenta de Tavorline y se sincronizan con la web.</source>
            <translation>They are saved in your Tavorline account and synced with the web.</translation>
        </message>
    </context>
    <context>
        <name>Apariencia</name>
        <message>
            <source>Sistema</source>
            <translation>System</translation>
        </message>
        <message>
            <source>Claro</source>
            <translation>Light</translation>
        </message>
        <message>
            <source>Oscuro</source>
            <translation>Dark</translation>
        </message>
    </context>
    <context>
        <name>AvisoRevision</name>
        <message>
            <source>Versión actual</source>
            <translation>Current version</translation>
        </message>
        <message>
            <source>Restaurar esta revisión</source>
            <translation>Restore this revision</translation>
        </message>
        <message>
            <source>Abrir la vigente</source>
            <translation>Open the current one</translation>
        </message>
        <message>
            <source>Viendo una revisión anterior</source>
            <translation>Viewing an earlier revision</translation>
        </message>
        <message>
            <source>Esta es una revisión anterior: es de sólo lectura.</source>
            <translation>This is an earlier revision: it is read-only.</translation>
        </message>
    </context>
    <context>
        <name>Avisos</name>
        <message>
            <source>Cancelar</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Aceptar</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>BarraComandos</name>
        <message>
            <source>&amp;Archivo</source>
            <translation>&amp;File</translation>
        </message>
        <message>
            <source>Nuevo guion</source>
            <translation>New Script</translation>
        </message>
        <message>
            <source>Abrir</source>
            <translation>Open</translation>
        </message>
        <message>
            <source>Archivo .%1</source>
            <translation>.%1 File</translation>
        </message>
        <message>
            <source>Guiones</source>
            <translation>Scripts</translation>
        </message>
        <message>
            <source>Guardar</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>Iniciar sesión…</source>
            <translation>Sign In…</translation>
        </message>
        <message>
            <source>Cerrar sesión…</source>
            <translation>Sign Out…</translation>
        </message>
        <message>
            <source>Cerrar sesión desde la app todavía no forma parte de esta versión.</source>
            <translation>Signing out from the app is not part of this version yet.</translation>
        </message>
        <message>
            <source>Ajustes…</source>
            <translation>Settings…</translation>
        </message>
        <message>
            <source>Salir</source>
            <translation>Quit</translation>
        </message>
        <message>
            <source>&amp;Edición</source>
            <translation>&amp;Edit</translation>
        </message>
        <message>
            <source>Deshacer</source>
            <translation>Undo</translation>
        </message>
        <message>
            <source>Rehacer</source>
            <translation>Redo</translation>
        </message>
        <message>
            <source>A&amp;yuda</source>
            <translation>&amp;Help</translation>
        </message>
        <message>
            <source>Reportar un problema…</source>
            <translation>Report a Problem…</translation>
        </message>
        <message>
            <source>Buscar actualizaciones…</source>
            <translation>Check for Updates…</translation>
        </message>
        <message>
            <source>Acerca de Tavorline Dravelin</source>
            <translation>About Tavorline Dravelin</translation>
        </message>
        <message>
            <source>Versión %1</source>
            <translation>Version %1</translation>
        </message>
        <message>
            <source>Recargar</source>
            <translation>Reload</translation>
        </message>
        <message>
            <source>Tamaño real</source>
            <translation>Actual Size</translation>
        </message>
        <message>
            <source>Acercar</source>
            <translation>Zoom In</translation>
        </message>
        <message>
            <source>Alejar</source>
            <translation>Zoom Out</translation>
        </message>
    </context>
    <context>
        <name>Bienvenida</name>
        <message>
            <source>Buenos días</source>
            <translation>Good morning</translation>
        </message>
        <message>
            <source>Buenas tardes</source>
            <translation>Good afternoon</translation>
        </message>
        <message>
            <source>Buenas noches</source>
            <translation>Good evening</translation>
        </message>
        <message>
            <source>1 palabra hoy</source>
            <translation>1 word today</translation>
        </message>
        <message>
            <source>%1 palabras hoy</source>
            <translation>%1 words today</translation>
        </message>
    </context>
    <context>
        <name>Comandos</name>
        <message>
            <source>Archivo .%1 (%2)</source>
            <translation>.%1 file (%2)</translation>
        </message>
        <message>
            <source>Abrir</source>
            <translation>Open</translation>
        </message>
        <message>
            <source>Importar un PDF</source>
            <translation>Import a PDF</translation>
        </message>
        <message>
            <source>Por favor ten en mente que al importar un archivo .PDF pueden existir errores en el formato. Considera en su lugar importar un .guion, .fdx o .fountain para obtener mejores resultados.</source>
            <translation>Please keep in mind that importing a .PDF file may bring formatting errors. Consider importing a .guion, .fdx or .fountain file instead for better results.</translation>
        </message>
        <message>
            <source>Continuar</source>
            <translation>Continue</translation>
        </message>
        <message>
            <source>Tavorline Dravelin abre archivos .guion, .fdx, .fountain y .pdf.</source>
            <translation>Tavorline Dravelin opens .guion, .fdx, .fountain and .pdf files.</translation>
        </message>
        <message>
            <source>No se encontró «%1».</source>
            <translation>“%1” was not found.</translation>
        </message>
    </context>
    <context>
        <name>ControlEditor</name>
        <message>
            <source>Retirar</source>
            <translation>Withdraw</translation>
        </message>
        <message>
            <source>Aceptar</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Rechazar</source>
            <translation>Reject</translation>
        </message>
        <message>
            <source>Aceptar todas</source>
            <translation>Accept all</translation>
        </message>
        <message>
            <source>Rechazar todas</source>
            <translation>Reject all</translation>
        </message>
        <message>
            <source>Selecciona un texto en el guion antes de añadir una nota.</source>
            <translation>Select some text in the script before adding a note.</translation>
        </message>
        <message>
            <source>Coloca el cursor dentro de una escena antes de insertar un marcador.</source>
            <translation>Place the cursor inside a scene before inserting a bookmark.</translation>
        </message>
        <message>
            <source>Pon el cursor en un encabezado de escena primero.</source>
            <translation>Put the cursor on a scene heading first.</translation>
        </message>
        <message>
            <source>Número de escena:</source>
            <translation>Scene number:</translation>
        </message>
    </context>
    <context>
        <name>EditorNativo</name>
        <message>
            <source>No se pudo abrir el guion</source>
            <translation>The script could not be opened</translation>
        </message>
        <message>
            <source>Aceptar</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>%1 | Tavorline Dravelin</source>
            <translation>%1 | Tavorline Dravelin</translation>
        </message>
    </context>
    <context>
        <name>EditorTexto</name>
        <message>
            <source>otra persona</source>
            <translation>someone else</translation>
        </message>
    </context>
    <context>
        <name>ErrorArchivo</name>
        <message>
            <source>El nombre del archivo no es válido.</source>
            <translation>The file name is not valid.</translation>
        </message>
    </context>
    <context>
        <name>EstiloGuion</name>
        <message>
            <source>Acto</source>
            <translation>Act</translation>
        </message>
        <message>
            <source>Escena</source>
            <translation>Scene Heading</translation>
        </message>
        <message>
            <source>Acción</source>
            <translation>Action</translation>
        </message>
        <message>
            <source>Texto</source>
            <translation>General</translation>
        </message>
        <message>
            <source>Personaje</source>
            <translation>Character</translation>
        </message>
        <message>
            <source>Paréntesis</source>
            <translation>Parenthetical</translation>
        </message>
        <message>
            <source>Diálogo</source>
            <translation>Dialogue</translation>
        </message>
        <message>
            <source>Transición</source>
            <translation>Transition</translation>
        </message>
        <message>
            <source>Toma</source>
            <translation>Shot</translation>
        </message>
    </context>
    <context>
        <name>GrupoVentanasWeb</name>
        <message>
            <source>Esta ventana mostrará la app web de Tavorline; el navegador integrado todavía no forma parte de esta versión.</source>
            <translation>This window will show the Tavorline web app; the built-in browser is not part of this version yet.</translation>
        </message>
    </context>
    <context>
        <name>GuardadoLocal</name>
        <message>
            <source>Nueva carpeta</source>
            <translation>New folder</translation>
        </message>
        <message>
            <source>(copia)</source>
            <translation>(copy)</translation>
        </message>
    </context>
    <context>
        <name>GuardadoLocal::NombreOcupado</name>
        <message>
            <source>Ya hay un guion con ese nombre en esta carpeta.</source>
            <translation>There is already a script with that name in this folder.</translation>
        </message>
    </context>
    <context>
        <name>Lienzo</name>
        <message>
            <source>Limpiar revisión en la línea</source>
            <translation>Clear revision on this line</translation>
        </message>
        <message>
            <source>Eliminar marcador</source>
            <translation>Remove bookmark</translation>
        </message>
    </context>
    <context>
        <name>MenusEditor</name>
        <message>
            <source>Ocultar la barra de formato</source>
            <translation>Hide the Format Bar</translation>
        </message>
        <message>
            <source>Eliminar marcador de escena</source>
            <translation>Remove Scene Bookmark</translation>
        </message>
        <message>
            <source>Ocultar índice de escenas</source>
            <translation>Hide Scene Index</translation>
        </message>
        <message>
            <source>Mostrar notas</source>
            <translation>Show Notes</translation>
        </message>
        <message>
            <source>Mostrar barra de minutos estimados</source>
            <translation>Show Estimated Minutes Bar</translation>
        </message>
        <message>
            <source>Salir del modo revisión</source>
            <translation>Exit Revision Mode</translation>
        </message>
        <message>
            <source>Abrir (.guion)</source>
            <translation>Open (.guion)</translation>
        </message>
        <message>
            <source>Importar</source>
            <translation>Import</translation>
        </message>
        <message>
            <source>Archivo .fdx</source>
            <translation>.fdx File</translation>
        </message>
        <message>
            <source>Archivo .fountain</source>
            <translation>.fountain File</translation>
        </message>
        <message>
            <source>Archivo .pdf</source>
            <translation>.pdf File</translation>
        </message>
        <message>
            <source>Exportar</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>Como .GUION</source>
            <translation>As .GUION</translation>
        </message>
        <message>
            <source>Como PDF</source>
            <translation>As PDF</translation>
        </message>
        <message>
            <source>PDF subrayado</source>
            <translation>Underlined PDF</translation>
        </message>
        <message>
            <source>Como .FDX</source>
            <translation>As .FDX</translation>
        </message>
        <message>
            <source>Como .fountain</source>
            <translation>As .fountain</translation>
        </message>
        <message>
            <source>Como .docx</source>
            <translation>As .docx</translation>
        </message>
        <message>
            <source>Notas…</source>
            <translation>Notes…</translation>
        </message>
        <message>
            <source>Reportes y Strips…</source>
            <translation>Reports and Strips…</translation>
        </message>
        <message>
            <source>Imprimir</source>
            <translation>Print</translation>
        </message>
        <message>
            <source>Renombrar…</source>
            <translation>Rename…</translation>
        </message>
        <message>
            <source>Duplicar guion</source>
            <translation>Duplicate Script</translation>
        </message>
        <message>
            <source>Enviar guion a la papelera</source>
            <translation>Move Script to Trash</translation>
        </message>
        <message>
            <source>Quitar de Compartidos conmigo</source>
            <translation>Remove from Shared with Me</translation>
        </message>
        <message>
            <source>Deshacer</source>
            <translation>Undo</translation>
        </message>
        <message>
            <source>Rehacer</source>
            <translation>Redo</translation>
        </message>
        <message>
            <source>Buscar y reemplazar...</source>
            <translation>Find and Replace...</translation>
        </message>
        <message>
            <source>Insertar</source>
            <translation>Insert</translation>
        </message>
        <message>
            <source>Salto de página</source>
            <translation>Page Break</translation>
        </message>
        <message>
            <source>Diálogo dual</source>
            <translation>Dual Dialogue</translation>
        </message>
        <message>
            <source>Insertar marcador de escena</source>
            <translation>Insert Scene Bookmark</translation>
        </message>
        <message>
            <source>Añadir nota</source>
            <translation>Add Note</translation>
        </message>
        <message>
            <source>Añadir elemento…</source>
            <translation>Add Element…</translation>
        </message>
        <message>
            <source>Documento</source>
            <translation>Document</translation>
        </message>
        <message>
            <source>Editar portada</source>
            <translation>Edit Title Page</translation>
        </message>
        <message>
            <source>Marca de agua...</source>
            <translation>Watermark...</translation>
        </message>
        <message>
            <source>Ocultar barra de minutos estimados</source>
            <translation>Hide Estimated Minutes Bar</translation>
        </message>
        <message>
            <source>Ocultar notas</source>
            <translation>Hide Notes</translation>
        </message>
        <message>
            <source>Modo noche</source>
            <translation>Night Mode</translation>
        </message>
        <message>
            <source>Modo enfoque</source>
            <translation>Focus Mode</translation>
        </message>
        <message>
            <source>Encabezados y pies de página</source>
            <translation>Headers and Footers</translation>
        </message>
        <message>
            <source>Shortcuts</source>
            <translation>Shortcuts</translation>
        </message>
        <message>
            <source>Configuración...</source>
            <translation>Settings...</translation>
        </message>
        <message>
            <source>Formato y Herramientas</source>
            <translation>Format and Tools</translation>
        </message>
        <message>
            <source>Mostrar la barra de formato</source>
            <translation>Show the Format Bar</translation>
        </message>
        <message>
            <source>Mostrar índice de escenas</source>
            <translation>Show Scene Index</translation>
        </message>
        <message>
            <source>Estructuras narrativas…</source>
            <translation>Narrative Structures…</translation>
        </message>
        <message>
            <source>Personajes…</source>
            <translation>Characters…</translation>
        </message>
        <message>
            <source>Elementos…</source>
            <translation>Elements…</translation>
        </message>
        <message>
            <source>Locaciones…</source>
            <translation>Locations…</translation>
        </message>
        <message>
            <source>Stripboard General…</source>
            <translation>General Stripboard…</translation>
        </message>
        <message>
            <source>Calendario…</source>
            <translation>Calendar…</translation>
        </message>
        <message>
            <source>Stripboard…</source>
            <translation>Stripboard…</translation>
        </message>
        <message>
            <source>Day Out of Days…</source>
            <translation>Day Out of Days…</translation>
        </message>
        <message>
            <source>Ortografía</source>
            <translation>Spelling</translation>
        </message>
        <message>
            <source>Revisar ortografía</source>
            <translation>Check Spelling</translation>
        </message>
        <message>
            <source>Configuración de ortografía…</source>
            <translation>Spelling Settings…</translation>
        </message>
        <message>
            <source>Diccionario personal…</source>
            <translation>Personal Dictionary…</translation>
        </message>
        <message>
            <source>Estadísticas…</source>
            <translation>Statistics…</translation>
        </message>
        <message>
            <source>Leer en voz alta…</source>
            <translation>Read Aloud…</translation>
        </message>
        <message>
            <source>Sprint de escritura…</source>
            <translation>Writing Sprint…</translation>
        </message>
        <message>
            <source>Sides…</source>
            <translation>Sides…</translation>
        </message>
        <message>
            <source>Proyecto</source>
            <translation>Project</translation>
        </message>
        <message>
            <source>Compartir…</source>
            <translation>Share…</translation>
        </message>
        <message>
            <source>Editar número de escena</source>
            <translation>Edit Scene Number</translation>
        </message>
        <message>
            <source>Omitir escena</source>
            <translation>Omit Scene</translation>
        </message>
        <message>
            <source>Notas</source>
            <translation>Notes</translation>
        </message>
        <message>
            <source>Escenas agrupadas</source>
            <translation>Grouped Scenes</translation>
        </message>
        <message>
            <source>Modo revisión</source>
            <translation>Revision Mode</translation>
        </message>
        <message>
            <source>Ver revisiones anteriores</source>
            <translation>View Previous Revisions</translation>
        </message>
        <message>
            <source>Detalles del proyecto…</source>
            <translation>Project Details…</translation>
        </message>
        <message>
            <source>Nexvia</source>
            <translation>Nexvia</translation>
        </message>
        <message>
            <source>Corvalis</source>
            <translation>Corvalis</translation>
        </message>
        <message>
            <source>Desglosar automáticamente</source>
            <translation>Break Down Automatically</translation>
        </message>
        <message>
            <source>Revisar desglose</source>
            <translation>Review Breakdown</translation>
        </message>
        <message>
            <source>Agendar strips en el calendario</source>
            <translation>Schedule Strips on the Calendar</translation>
        </message>
        <message>
            <source>Traducir guion</source>
            <translation>Translate Script</translation>
        </message>
    </context>
    <context>
        <name>Orden</name>
        <message>
            <source>Último editado</source>
            <translation>Last edited</translation>
        </message>
        <message>
            <source>Título</source>
            <translation>Title</translation>
        </message>
    </context>
    <context>
        <name>PanelRevisiones</name>
        <message>
            <source>Revisiones anteriores</source>
            <translation>Earlier revisions</translation>
        </message>
        <message>
            <source>Cerrar</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>Versión actual</source>
            <translation>Current version</translation>
        </message>
        <message>
            <source>La que estás editando</source>
            <translation>The one you are editing</translation>
        </message>
        <message>
            <source>Cargando…</source>
            <translation>Loading…</translation>
        </message>
        <message>
            <source>Restaurar a esta revisión</source>
            <translation>Restore to this revision</translation>
        </message>
        <message>
            <source>Crear nuevo guion a partir de esta revisión</source>
            <translation>Create a new script from this revision</translation>
        </message>
        <message>
            <source>Esta revisión vuelve a ser la vigente.</source>
            <translation>This revision becomes the current one again.</translation>
        </message>
        <message>
            <source>La revisión posterior (la que estás editando) se borra: va a la papelera, de donde puedes recuperarla durante 30 días.</source>
            <translation>The later revision (the one you are editing) is deleted: it goes to the trash, where you can recover it for 30 days.</translation>
        </message>
        <message>
            <source>Las %1 revisiones posteriores (incluida la que estás editando) se borran: van a la papelera, de donde puedes recuperarlas durante 30 días.</source>
            <translation>The %1 later revisions (including the one you are editing) are deleted: they go to the trash, where you can recover them for 30 days.</translation>
        </message>
        <message>
            <source>Restaurar a «%1»</source>
            <translation>Restore to “%1”</translation>
        </message>
        <message>
            <source>Cancelar</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Restaurar</source>
            <translation>Restore</translation>
        </message>
    </context>
    <context>
        <name>Plural</name>
        <message>
            <source>1 guion</source>
            <translation>1 script</translation>
        </message>
        <message>
            <source>%1 guiones</source>
            <translation>%1 scripts</translation>
        </message>
    </context>
    <context>
        <name>PropuestaAgenda</name>
        <message>
            <source>por sus octavos</source>
            <translation>by its eighths</translation>
        </message>
        <message>
            <source>por su desglose: %1</source>
            <translation>by its breakdown: %1</translation>
        </message>
    </context>
    <context>
        <name>SeccionInicio</name>
        <message>
            <source>Todos</source>
            <translation>All</translation>
        </message>
        <message>
            <source>Recientes</source>
            <translation>Recent</translation>
        </message>
        <message>
            <source>Fijados</source>
            <translation>Pinned</translation>
        </message>
        <message>
            <source>Mis guiones</source>
            <translation>My scripts</translation>
        </message>
        <message>
            <source>Compartidos conmigo</source>
            <translation>Shared with me</translation>
        </message>
        <message>
            <source>Papelera</source>
            <translation>Trash</translation>
        </message>
        <message>
            <source>Guiones</source>
            <translation>Scripts</translation>
        </message>
    </context>
    <context>
        <name>SesionGuion</name>
        <message>
            <source>No se pudo guardar el archivo</source>
            <translation>The file could not be saved</translation>
        </message>
        <message>
            <source>El guion no está abierto.</source>
            <translation>The script is not open.</translation>
        </message>
    </context>
    <context>
        <name>Sincronizacion</name>
        <message>
            <source>Sin título</source>
            <translation>Untitled</translation>
        </message>
        <message>
            <source>Este guion todavía no tiene documento compartido.</source>
            <translation>This script has no shared document yet.</translation>
        </message>
        <message>
            <source>Este guion tiene cambios sin enviar. Sincroniza antes de quitar su copia.</source>
            <translation>This script has unsent changes. Sync before removing its copy.</translation>
        </message>
    </context>
    <context>
        <name>TavorlineDravelinApp</name>
        <message>
            <source>&amp;Archivo</source>
            <translation>&amp;File</translation>
        </message>
        <message>
            <source>Ajustes…</source>
            <translation>Settings…</translation>
        </message>
        <message>
            <source>Salir de Tavorline Dravelin</source>
            <translation>Quit Tavorline Dravelin</translation>
        </message>
        <message>
            <source>&amp;Edición</source>
            <translation>&amp;Edit</translation>
        </message>
        <message>
            <source>Deshacer</source>
            <translation>Undo</translation>
        </message>
        <message>
            <source>Rehacer</source>
            <translation>Redo</translation>
        </message>
        <message>
            <source>A&amp;yuda</source>
            <translation>&amp;Help</translation>
        </message>
        <message>
            <source>Buscar actualizaciones…</source>
            <translation>Check for Updates…</translation>
        </message>
        <message>
            <source>Reportar un problema…</source>
            <translation>Report a Problem…</translation>
        </message>
    </context>
    <context>
        <name>TextoGuion</name>
        <message>
            <source>Cortar</source>
            <translation>Cut</translation>
        </message>
        <message>
            <source>Copiar</source>
            <translation>Copy</translation>
        </message>
        <message>
            <source>Pegar</source>
            <translation>Paste</translation>
        </message>
        <message>
            <source>Seleccionar todo</source>
            <translation>Select All</translation>
        </message>
    </context>
    <context>
        <name>VentanaPrincipal</name>
        <message>
            <source>Navegación</source>
            <translation>Navigation</translation>
        </message>
        <message>
            <source>Guiones</source>
            <translation>Scripts</translation>
        </message>
        <message>
            <source>Volver a tus guiones</source>
            <translation>Back to your scripts</translation>
        </message>
        <message>
            <source>Actualizar</source>
            <translation>Refresh</translation>
        </message>
        <message>
            <source>Tus guiones</source>
            <translation>Your scripts</translation>
        </message>
        <message>
            <source>Ningún guion elegido. La ventana de inicio con tu biblioteca todavía no forma parte de esta versión.</source>
            <translation>No script chosen. The home window with your library is not part of this version yet.</translation>
        </message>
        <message>
            <source>Editor web</source>
            <translation>Web editor</translation>
        </message>
        <message>
            <source>Guion elegido: %1
El editor web todavía no forma parte de esta versión.</source>
            <translation>Chosen script: %1
The web editor is not part of this version yet.</translation>
        </message>
    </context>
    <context>
        <name>VentanaReportarProblema</name>
        <message>
            <source>Reportar un problema</source>
            <translation>Report a Problem</translation>
        </message>
        <message>
            <source>El formulario para reportar un problema todavía no forma parte de esta versión.</source>
            <translation>The problem report form is not part of this version yet.</translation>
        </message>
    </context>
    <context>
        <name>VistaAtajos</name>
        <message>
            <source>Shortcuts del editor</source>
            <translation>Editor Shortcuts</translation>
        </message>
        <message>
            <source>Cerrar</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>Escribir en el guion</source>
            <translation>Writing in the script</translation>
        </message>
        <message>
            <source>Nueva línea (el tipo depende de dónde estés: Acción, Personaje, Diálogo...)</source>
            <translation>New line (its type depends on where you are: Action, Character, Dialogue...)</translation>
        </message>
        <message>
            <source>Paréntesis, dentro de un Diálogo</source>
            <translation>Parenthetical, inside a Dialogue</translation>
        </message>
        <message>
            <source>Salto de línea dentro del mismo Diálogo, sin crear un elemento nuevo</source>
            <translation>Line break inside the same Dialogue, without a new element</translation>
        </message>
        <message>
            <source>Salto de página manual en el punto del cursor</source>
            <translation>Manual page break at the cursor</translation>
        </message>
        <message>
            <source>Convierte la línea de Acción actual en Personaje</source>
            <translation>Turns the current Action line into a Character</translation>
        </message>
        <message>
            <source>Fusiona con la línea anterior (un Personaje, Diálogo o Transición primero vuelve a ser Acción)</source>
            <translation>Merges with the line above (a Character, Dialogue or Transition first turns back into Action)</translation>
        </message>
        <message>
            <source>Moverse entre líneas (incluso entre elementos distintos)</source>
            <translation>Move between lines (even across different elements)</translation>
        </message>
        <message>
            <source>Seleccionar y editar en bloque</source>
            <translation>Selecting and editing in bulk</translation>
        </message>
        <message>
            <source>Selecciona todos los elementos del guion</source>
            <translation>Selects every element of the script</translation>
        </message>
        <message>
            <source>Extiende la selección una línea a la vez, desde donde esté el cursor</source>
            <translation>Extends the selection one line at a time, from the cursor</translation>
        </message>
        <message>
            <source>Con varios elementos seleccionados, los borra todos</source>
            <translation>With several elements selected, deletes them all</translation>
        </message>
        <message>
            <source>General</source>
            <translation>General</translation>
        </message>
        <message>
            <source>Deshacer</source>
            <translation>Undo</translation>
        </message>
        <message>
            <source>Rehacer (o Ctrl+Y)</source>
            <translation>Redo (or Ctrl+Y)</translation>
        </message>
        <message>
            <source>Guardar</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>Imprimir o guardar en PDF</source>
            <translation>Print or save as PDF</translation>
        </message>
        <message>
            <source>Buscar y reemplazar</source>
            <translation>Find and replace</translation>
        </message>
        <message>
            <source>Añadir nota (con texto seleccionado en el guion)</source>
            <translation>Add a note (with text selected in the script)</translation>
        </message>
        <message>
            <source>Cierra menús, modales o el buscador que estén abiertos</source>
            <translation>Closes open menus, dialogs or the find bar</translation>
        </message>
        <message>
            <source>Formato y Herramientas</source>
            <translation>Format and Tools</translation>
        </message>
        <message>
            <source>Negrita</source>
            <translation>Bold</translation>
        </message>
        <message>
            <source>Cursiva</source>
            <translation>Italic</translation>
        </message>
        <message>
            <source>Subrayado</source>
            <translation>Underline</translation>
        </message>
        <message>
            <source>Mostrar/ocultar el índice de escenas</source>
            <translation>Show/hide the scene index</translation>
        </message>
        <message>
            <source>Revisar ortografía</source>
            <translation>Check Spelling</translation>
        </message>
        <message>
            <source>Estadísticas de guion</source>
            <translation>Script statistics</translation>
        </message>
        <message>
            <source>Personajes</source>
            <translation>Characters</translation>
        </message>
        <message>
            <source>Elementos del proyecto</source>
            <translation>Project elements</translation>
        </message>
        <message>
            <source>Calendario de producción</source>
            <translation>Production calendar</translation>
        </message>
        <message>
            <source>Stripboard (por calendario)</source>
            <translation>Stripboard (by calendar)</translation>
        </message>
        <message>
            <source>Añadir elemento (con texto seleccionado en el guion)</source>
            <translation>Add an element (with text selected in the script)</translation>
        </message>
        <message>
            <source>Leer en voz alta (con el panel abierto: reproducir o pausar)</source>
            <translation>Read aloud (with the panel open: play or pause)</translation>
        </message>
        <message>
            <source>Sprint de escritura (durante el sprint: pausar o reanudar)</source>
            <translation>Writing sprint (during the sprint: pause or resume)</translation>
        </message>
        <message>
            <source>Mostrar u ocultar el sprint</source>
            <translation>Show or hide the sprint</translation>
        </message>
        <message>
            <source>Tamaño real</source>
            <translation>Actual Size</translation>
        </message>
        <message>
            <source>Acercar o alejar</source>
            <translation>Zoom in or out</translation>
        </message>
        <message>
            <source>Ir al siguiente resultado</source>
            <translation>Go to the next result</translation>
        </message>
        <message>
            <source>Ir al resultado anterior</source>
            <translation>Go to the previous result</translation>
        </message>
        <message>
            <source>Cerrar el buscador</source>
            <translation>Close the find bar</translation>
        </message>
    </context>
    <context>
        <name>VistaGuion</name>
        <message>
            <source>En modo sugerencia sólo se propone texto: unir renglones, cambiar el tipo o dar formato lo hace un editor en modo edición.</source>
            <translation>In suggestion mode you can only propose text: joining lines, changing the type or formatting is done by an editor in editing mode.</translation>
        </message>
        <message>
            <source>Pon el cursor dentro de una escena primero.</source>
            <translation>Put the cursor inside a scene first.</translation>
        </message>
        <message>
            <source>Este renglón tiene una sugerencia: acéptala o recházala primero.</source>
            <translation>This line has a suggestion: accept or reject it first.</translation>
        </message>
    </context>
    <context>
        <name>VistaModoRevision</name>
        <message>
            <source>Azul (primera revisión/reescritura)</source>
            <translation>Blue (first revision/rewrite)</translation>
        </message>
        <message>
            <source>Rosa (segunda revisión)</source>
            <translation>Pink (second revision)</translation>
        </message>
        <message>
            <source>Amarillo (tercera revisión)</source>
            <translation>Yellow (third revision)</translation>
        </message>
        <message>
            <source>Verde (cuarta revisión)</source>
            <translation>Green (fourth revision)</translation>
        </message>
        <message>
            <source>Dorado/naranja (quinta revisión)</source>
            <translation>Goldenrod/orange (fifth revision)</translation>
        </message>
        <message>
            <source>Buff/beige (sexta revisión)</source>
            <translation>Buff/beige (sixth revision)</translation>
        </message>
        <message>
            <source>Salmón (séptima revisión)</source>
            <translation>Salmon (seventh revision)</translation>
        </message>
        <message>
            <source>Cereza (octava revisión)</source>
            <translation>Cherry (eighth revision)</translation>
        </message>
        <message>
            <source>Actual</source>
            <translation>Current</translation>
        </message>
        <message>
            <source>Cada cambio que hagas en la revisión se marca con un asterisco en el margen derecho, y las páginas que cambien llevan su color.</source>
            <translation>Every change you make in the revision is marked with an asterisk in the right margin, and the pages that change take its colour.</translation>
        </message>
        <message>
            <source>Cancelar</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Continuar la revisión</source>
            <translation>Continue the revision</translation>
        </message>
        <message>
            <source>Añadir revisión</source>
            <translation>Add revision</translation>
        </message>
        <message>
            <source>Se sigue trabajando en esta misma revisión: las páginas vuelven a su color y lo que cambies se marca otra vez.</source>
            <translation>Work goes on in this same revision: the pages take their colour again and what you change is marked again.</translation>
        </message>
        <message>
            <source>Se crea una copia de este guion para trabajar la revisión — el guion actual se conserva como tratamiento anterior.</source>
            <translation>A copy of this script is made to work on the revision — the current script is kept as the earlier draft.</translation>
        </message>
        <message>
            <source>Un momento…</source>
            <translation>One moment…</translation>
        </message>
        <message>
            <source>Continuar</source>
            <translation>Continue</translation>
        </message>
        <message>
            <source>Crear revisión</source>
            <translation>Create revision</translation>
        </message>
    </context>
</TS>
