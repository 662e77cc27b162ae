-- Users of the terminal, their groups and the rights each group carries.

CREATE TABLE seg_grupo (
    seg_codgrp VARCHAR(10) NOT NULL PRIMARY KEY,
    seg_nomgrp VARCHAR(60) NOT NULL
);

-- The module ("O" house operator, "M" exchange administrator, "A" read as "M") and the access
-- ("C" may deal, "R" consultation, "O" observation) of the users of a group.
CREATE TABLE tqx_grupo_rol (
    tqx_codgrp VARCHAR(10) NOT NULL PRIMARY KEY REFERENCES seg_grupo (seg_codgrp),
    tqx_modulo VARCHAR(1),
    tqx_acceso VARCHAR(1)
);

-- seg_clvhash holds the password only as the digest of a salted slow hash (core/passwordhash.h):
-- what is stored is not what a check sends. The salt stays the user's across changes;
-- seg_feccam is the day the password falls due, seg_vigclv its validity in days.
CREATE TABLE seg_usuario (
    seg_codusu VARCHAR(20) NOT NULL PRIMARY KEY,
    seg_nomusu VARCHAR(60),
    seg_codgrp VARCHAR(10) NOT NULL REFERENCES seg_grupo (seg_codgrp),
    seg_codcas VARCHAR(5) NOT NULL,
    seg_codacb VARCHAR(10),
    seg_estado VARCHAR(1) NOT NULL,
    seg_camclv VARCHAR(1) NOT NULL,
    seg_feccam DATE,
    seg_fecreg DATE NOT NULL,
    seg_vigclv INTEGER NOT NULL,
    seg_clvhash VARCHAR(200)
);

-- The passwords a user has replaced, as hashes; the terminal keeps the three newest.
-- seg_idhist identifies a row (the history is trimmed row by row): SQLite numbers it as
-- the rowid, PostgreSQL from an identity (postgres/010_users.sql). Inserts name their columns.
CREATE TABLE seg_histoclave (
    seg_codusu VARCHAR(20) NOT NULL,
    seg_feccam TIMESTAMP NOT NULL,
    seg_clvhash VARCHAR(200),
    seg_idhist INTEGER PRIMARY KEY
);
CREATE INDEX seg_histoclave_usuario ON seg_histoclave (seg_codusu, seg_feccam);

-- The installation's work factor of users' password hashes: a changed password is derived with at
-- least this many rounds. One row; the installation's owner may raise it.
CREATE TABLE seg_politica_clave (
    seg_rondas INTEGER NOT NULL
);
INSERT INTO seg_politica_clave (seg_rondas) VALUES (60000);
