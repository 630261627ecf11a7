using System.Collections;

namespace TavikEngine
{
    // The axes a translation or rotation is read in.
    public enum Space
    {
        World = 0,
        Self = 1,
    }

    // Position, rotation and scale of a game object, and its place in the hierarchy.
    public partial class Transform : Component, IEnumerable
    {
        // The single-precision value of pi/180, held as a double so the conversion rounds once.
        private const double RadiansPerDegree = 0.01745329238474369;

        public Vector3 eulerAngles
        {
            get { return rotation.eulerAngles; }
            set { rotation = Quaternion.Euler(value); }
        }

        public Vector3 localEulerAngles
        {
            get { return localRotation.eulerAngles; }
            set { localRotation = Quaternion.Euler(value); }
        }

        public Vector3 right
        {
            get { return rotation * new Vector3(1, 0, 0); }
            set { rotation = Quaternion.FromToRotation(new Vector3(1, 0, 0), value); }
        }

        public Vector3 up
        {
            get { return rotation * new Vector3(0, 1, 0); }
            set { rotation = Quaternion.FromToRotation(new Vector3(0, 1, 0), value); }
        }

        public Vector3 forward
        {
            get { return rotation * new Vector3(0, 0, 1); }
            set { rotation = Quaternion.LookRotation(value); }
        }

        public void Translate(Vector3 translation) { Translate(translation, Space.Self); }

        // In Self space the translation follows the transform's own axes.
        public void Translate(Vector3 translation, Space relativeTo)
        {
            if (relativeTo == Space.World)
                position = position + translation;
            else
                position = position + TransformDirection(translation);
        }

        public void Translate(float x, float y, float z) { Translate(new Vector3(x, y, z), Space.Self); }
        public void Translate(float x, float y, float z, Space relativeTo) { Translate(new Vector3(x, y, z), relativeTo); }

        // A null or destroyed relativeTo translates in world axes.
        public void Translate(Vector3 translation, Transform relativeTo)
        {
            if (relativeTo)
                position = position + relativeTo.TransformDirection(translation);
            else
                position = position + translation;
        }

        public void Translate(float x, float y, float z, Transform relativeTo) { Translate(new Vector3(x, y, z), relativeTo); }

        public void LookAt(Transform target) { LookAt(target, new Vector3(0, 1, 0)); }

        // A null or destroyed target changes nothing.
        public void LookAt(Transform target, Vector3 worldUp)
        {
            if (target)
                LookAt(target.position, worldUp);
        }

        public void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space.Self); }

        // In World space the rotation is conjugated into local terms, which makes it q * rotation.
        public void Rotate(Vector3 eulerAngles, Space relativeTo)
        {
            Quaternion q = Quaternion.Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
            if (relativeTo == Space.Self)
                localRotation = localRotation * q;
            else
                rotation = rotation * ((Quaternion.Inverse(rotation) * q) * rotation);
        }

        public void Rotate(float xAngle, float yAngle, float zAngle) { Rotate(new Vector3(xAngle, yAngle, zAngle), Space.Self); }
        public void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo) { Rotate(new Vector3(xAngle, yAngle, zAngle), relativeTo); }
        public void Rotate(Vector3 axis, float angle) { Rotate(axis, angle, Space.Self); }

        public void Rotate(Vector3 axis, float angle, Space relativeTo)
        {
            if (relativeTo == Space.Self)
                RotateAroundInternal(TransformDirection(axis), (float)(angle * RadiansPerDegree));
            else
                RotateAroundInternal(axis, (float)(angle * RadiansPerDegree));
        }

        // Turns the position about the line through point along axis, and the orientation with it.
        public void RotateAround(Vector3 point, Vector3 axis, float angle)
        {
            Vector3 p = position;
            Quaternion q = Quaternion.AngleAxis(angle, axis);
            Vector3 d = p - point;
            d = q * d;
            p = point + d;
            position = p;
            RotateAroundInternal(axis, (float)(angle * RadiansPerDegree));
        }

        public void LookAt(Vector3 worldPosition)
        {
            Vector3 worldUp = new Vector3(0, 1, 0);
            INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp);
        }

        public void LookAt(Vector3 worldPosition, Vector3 worldUp) { INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp); }

        public Vector3 TransformDirection(Vector3 direction) { return INTERNAL_CALL_TransformDirection(this, ref direction); }
        public Vector3 TransformDirection(float x, float y, float z) { return TransformDirection(new Vector3(x, y, z)); }
        public Vector3 InverseTransformDirection(Vector3 direction) { return INTERNAL_CALL_InverseTransformDirection(this, ref direction); }
        public Vector3 InverseTransformDirection(float x, float y, float z) { return InverseTransformDirection(new Vector3(x, y, z)); }
        public Vector3 TransformPoint(Vector3 position) { return INTERNAL_CALL_TransformPoint(this, ref position); }
        public Vector3 TransformPoint(float x, float y, float z) { return TransformPoint(new Vector3(x, y, z)); }
        public Vector3 InverseTransformPoint(Vector3 position) { return INTERNAL_CALL_InverseTransformPoint(this, ref position); }
        public Vector3 InverseTransformPoint(float x, float y, float z) { return InverseTransformPoint(new Vector3(x, y, z)); }

        // Angles in radians; an axis of near-zero length does nothing.
        public void RotateAroundInternal(Vector3 axis, float angle) { INTERNAL_CALL_RotateAround(this, ref axis, angle); }
        public void RotateAroundLocal(Vector3 axis, float angle) { INTERNAL_CALL_RotateAroundLocal(this, ref axis, angle); }

        public void DetachChildren() { INTERNAL_CALL_DetachChildren(this); }
        public Transform Find(string name) { return INTERNAL_CALL_Find(this, name); }
        public Transform FindChild(string name) { return Find(name); }
        public bool IsChildOf(Transform parent) { return INTERNAL_CALL_IsChildOf(this, parent); }
        public Transform GetChild(int index) { return INTERNAL_CALL_GetChild(this, index); }
        public int GetChildCount() { return INTERNAL_CALL_GetChildCount(this); }

        public IEnumerator GetEnumerator() { return new Enumerator(this); }

        // Walks the children by index; the count is read at every step, so children added on the way
        // are visited too.
        private sealed class Enumerator : IEnumerator
        {
            private Transform outer;
            private int currentIndex = -1;

            internal Enumerator(Transform outer)
            {
                this.outer = outer;
            }

            public object Current
            {
                get { return outer.GetChild(currentIndex); }
            }

            public bool MoveNext()
            {
                int childCount = outer.childCount;
                return ++currentIndex < childCount;
            }

            public void Reset() { currentIndex = -1; }
        }
    }
}
