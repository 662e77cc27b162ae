-- The sessions the server opened for a signed-on user after his password was checked, and the
-- connections that joined one. Only the database's own functions write these tables: a
-- connection's house is the house of the session it joined, never one it claims.
-- seg_idses is the SHA-256 (hex) of the session's secret; the secret itself is kept nowhere.
-- seg_modulo and seg_acceso are the user's module and access as his group gave them when the
-- session opened; seg_dia is the server's calendar day it opened on: a session lasts that day only (the
-- server's functions fill it; a row without it is no session there).
CREATE TABLE seg_sesion (
    seg_idses VARCHAR(64) NOT NULL PRIMARY KEY,
    seg_codusu VARCHAR(20) NOT NULL,
    seg_codcas VARCHAR(5) NOT NULL,
    seg_inicio TIMESTAMP NOT NULL,
    seg_modulo VARCHAR(1),
    seg_acceso VARCHAR(1),
    seg_dia DATE
);
CREATE INDEX seg_sesion_usuario ON seg_sesion (seg_codusu);

-- One row per connection in a session: the server process, a random mark that only that
-- connection holds (a later process of the same number does not), when it joined, and when the
-- server started that process (so that a later process of the same number is not taken for it).
CREATE TABLE seg_sesion_conexion (
    seg_pid INTEGER NOT NULL PRIMARY KEY,
    seg_marca VARCHAR(64) NOT NULL,
    seg_idses VARCHAR(64) NOT NULL REFERENCES seg_sesion (seg_idses) ON DELETE CASCADE,
    seg_union TIMESTAMP NOT NULL,
    seg_arranque TIMESTAMP WITH TIME ZONE
);
CREATE INDEX seg_sesion_conexion_sesion ON seg_sesion_conexion (seg_idses);

-- The wrong password checks of a user in a row from one connecting address, and when the last
-- one came. A guesser's checks slow down the guesser's own address, not the user's workstation.
-- seg_direccion is the client's address as the server sees it, 'local' for a connection without
-- one (a local socket; SQLite).
CREATE TABLE seg_intentos (
    seg_codusu VARCHAR(20) NOT NULL,
    seg_direccion VARCHAR(64) NOT NULL,
    seg_fallos INTEGER NOT NULL,
    seg_ultimo TIMESTAMP NOT NULL,
    PRIMARY KEY (seg_codusu, seg_direccion)
);
