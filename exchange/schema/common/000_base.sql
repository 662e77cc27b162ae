-- The one-row table of the server's one-value queries.
CREATE TABLE dual (dummy VARCHAR(1));
INSERT INTO dual (dummy) VALUES ('X');

-- A pinned server clock: when it holds a row, fqx_ahora() answers that instant.
CREATE TABLE tqx_reloj (fijo TIMESTAMP);

-- The database account's password, scrambled (platform/db/scrambler.h): one row.
CREATE TABLE seg_clavedbu (
    seg_fecdbu DATE NOT NULL,
    seg_clv001 INTEGER, seg_clv002 INTEGER, seg_clv003 INTEGER, seg_clv004 INTEGER, seg_clv005 INTEGER,
    seg_clv006 INTEGER, seg_clv007 INTEGER, seg_clv008 INTEGER, seg_clv009 INTEGER, seg_clv010 INTEGER,
    seg_clv011 INTEGER, seg_clv012 INTEGER, seg_clv013 INTEGER, seg_clv014 INTEGER, seg_clv015 INTEGER,
    seg_clv016 INTEGER, seg_clv017 INTEGER, seg_clv018 INTEGER, seg_clv019 INTEGER, seg_clv020 INTEGER
);
