-- What the terminal checks at start-up, and its event log.

-- The version of each application in use: tqx_aplica "OPE" is the dealing terminal,
-- tqx_estado "A" the active row.
CREATE TABLE tqx_version (
    tqx_aplica VARCHAR(3) NOT NULL,
    tqx_versio VARCHAR(20) NOT NULL,
    tqx_estado VARCHAR(1) NOT NULL,
    PRIMARY KEY (tqx_aplica, tqx_versio)
);

-- The exchange's server: its address, the link-check port and interval (milliseconds),
-- and the three ports of the terminal's messages and notifications. The first row counts.
CREATE TABLE tqx_ip_server (
    tqx_numeip VARCHAR(15),
    tqx_puerto INTEGER,
    tqx_tiempo INTEGER,
    tqx_port_0 INTEGER,
    tqx_port_1 INTEGER,
    tqx_port_2 INTEGER
);

-- One row per event or error of a workstation. The text columns are wider than the terminal's
-- own values so that whatever a user typed (a refused sign-on name) is logged, not refused.
-- tqx_f_tran is set only on rows forwarded from a workstation's local file.
-- The last four columns are the server's own stamp, written by the server whatever the writer
-- sends (030_terminal.sql of each backend): the user and house of the session the writing
-- connection had joined (empty: none), the address it connected from, and the server's time of
-- the insert. The other columns are what the workstation says.
CREATE TABLE tqx_log_cliente (
    tqx_tiplog VARCHAR(1) NOT NULL,
    tqx_feclog TIMESTAMP NOT NULL,
    tqx_orilog VARCHAR(100),
    tqx_idsuce BIGINT,
    tqx_modulo VARCHAR(10),
    tqx_acceso VARCHAR(10),
    tqx_suceso VARCHAR(550),
    tqx_codusu VARCHAR(100),
    tqx_numipe VARCHAR(64),
    tqx_codcas VARCHAR(20),
    tqx_tipmer VARCHAR(10),
    tqx_numses INTEGER,
    tqx_f_tran TIMESTAMP,
    -- The id a row forwarded from a terminal's local file was born with (empty for rows written
    -- straight to this table): a second copy of the same row is refused.
    tqx_local_id VARCHAR(36),
    tqx_ususes VARCHAR(20),
    tqx_casses VARCHAR(5),
    tqx_ipcone VARCHAR(45),
    tqx_fecsrv TIMESTAMP
);
CREATE INDEX tqx_log_cliente_fecha ON tqx_log_cliente (tqx_feclog);
CREATE UNIQUE INDEX tqx_log_cliente_local ON tqx_log_cliente (tqx_local_id);
