DELETE FROM films USING producers p WHERE films.producer_id = p.id AND p.name = 'x';
