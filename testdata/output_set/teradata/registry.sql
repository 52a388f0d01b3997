select top 10 * from t with (nolock);
